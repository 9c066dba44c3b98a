// ordovan --adopt [CONFIG]: moves the programs that start at logon on their
// own into free slots of the chain, switches each off in its place, and makes
// sure the chain itself starts at logon. --restore undoes it.
#pragma once

#include <string>

#include "config/load_config.h"

// What an adoption or a restoration did: whether every change was made.
struct LogonChangeResult {
  bool everyChangeMade = true;
};

// config: the chain file as LoadConfig found it (or found it missing).
// Prints a line for each program adopted and each left alone, then the
// logon start and a summary.
LogonChangeResult AdoptLogonStarts(const LoadedConfig& config);

// A change that could not be made: "<shown> failed!" and the reason.
void PrintChangeFailed(const std::string& shown, const std::string& why);

// --check: what --adopt would do with the logon starts read, as hints.
void PrintAdoptionPreview(const std::string& configPath, const Chain& chain, const platform::LogonPlaces& places);
