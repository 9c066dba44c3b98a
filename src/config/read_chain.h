// Reading a chain file into a Chain: every value with its line, and what
// each slot means, worked out once.
#pragma once

#include <string>

#include "config/chain_entry.h"
#include "text/ini_reader.h"

// Reads sections File1 to File11 through the reader a run uses (values) and
// the file's text (lines). Under Expand=yes the environment's variables are
// put into Name, CmdS, Dir and Until; a relative Dir, or file: path of Until,
// is relative to programDirectory.
Chain ReadChain(const ProfileReader& reader, const std::string& programDirectory);

// Works out what an entry's values mean (mode, pause, flags, expanded texts).
// ReadChain does this for every slot; tests that build entries by hand too.
void WorkOutEntry(ChainEntry& entry, const std::string& programDirectory);
