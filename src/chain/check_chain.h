// ordovan --check: what a chain file will do, and what in it is probably a
// mistake, without running it.
#pragma once

#include <string>

#include "text/ini_reader.h"

// What a check looks at besides the file's text.
struct CheckRequest {
  std::string configPath;     // the chain file, as a run finds it
  std::string extraArgument;  // an argument after CONFIG, which nothing takes
  bool logonPlaces = true;    // also look at what starts at logon
};

// Reads a chain file with the same reader a run uses and prints, through the
// normal output channel: one line for each filled slot saying what a run
// would do, one line for each finding (with the line of the file it is
// about, in the order of those lines; those about the file as a whole
// first), a line for each logon place that could not be read, and a summary.
// Starts nothing, waits for nothing, sets no title. Returns the number of
// findings.
int CheckChain(const ProfileReader& reader, const CheckRequest& request);

// The whole of `ordovan --check [CONFIG]` after the banner: finds the
// configuration file as a run does (the missing-file lines and exit status 2
// when it is not there, preceded by the path looked for), checks it, and ends
// the program with exit status 0 when there is no finding, 4 when there is.
[[noreturn]] void RunCheck(const std::string& argument, const std::string& extraArgument);
