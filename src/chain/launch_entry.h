// Starts one entry of the chain by its mode word.
#pragma once

#include <string>

#include "config/chain_entry.h"
#include "platform/platform.h"

// Mode "wait" starts a new process, waits for its end and prints a "done!" or
// "failed!" line; every other word hands the entry to the desktop's "open"
// and returns at once, printing a "failed!" line only when that could not
// start it. Mode words match byte for byte. A folder, when given, is where
// the entry starts. Returns false when the entry could not be started.
bool LaunchEntry(const std::string& name, const std::string& cmdS, const std::string& size,
                 const std::string& folder = {});

// Starts the program with its parameters, waits for it and prints its result
// line, which shows the command line "NAME" CMDS. Returns whether the process
// could be started.
bool ExecAndWait(const std::string& name, const std::string& cmdS, const std::string& folder = {});

// The window show state that a shell mode asks for.
platform::ShowState ShowStateOf(Mode mode);
