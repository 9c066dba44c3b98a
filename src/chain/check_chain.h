// ordovan --check: what a chain file will do, and what in it is probably a
// mistake, without running it.
#pragma once

#include <string>

#include "config/chain_entry.h"

// What a check looks at besides the chain.
struct CheckRequest {
  std::string configPath;     // the chain file, as a run finds it
  std::string extraArgument;  // an argument after CONFIG, which nothing takes
  bool logonPlaces = true;    // also look at what starts at logon
};

// Prints, through the normal output channel: one line for each filled slot
// saying what a run would do (the same decision a run makes), one line for
// each finding (with the line of the file it is about, in the order of those
// lines; those about the file as a whole first), a line for each logon place
// that could not be read, and a summary. Starts nothing, waits for nothing,
// sets no title. Returns the number of findings.
int CheckChain(const Chain& chain, const CheckRequest& request);
