// Starts one entry of the chain as its start decision says.
#pragma once

#include "chain/start_decision.h"
#include "config/chain_entry.h"

// Mode "wait" starts a new process, waits for its end and prints a "done!" or
// "failed!" line showing the command line "NAME" CMDS; every other word hands
// the entry to the desktop and returns at once, printing a "failed!" line only
// when that could not start it. A decision that nothing can start prints
// "failed!" without a start. Returns false when the entry was not started.
bool LaunchEntry(const ChainEntry& entry, const StartDecision& decision);

// Whether an entry with Skip=running is left alone: the program it would
// start is already running for this user. A document or a URL is no program:
// it is always started.
bool AlreadyRunning(const ChainEntry& entry, const StartDecision& decision);
