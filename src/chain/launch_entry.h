// Starts one entry of the chain as its start decision says.
#pragma once

#include "chain/start_decision.h"
#include <string>

#include "config/chain_entry.h"

// Mode "wait" starts a new process, waits for its end and prints a "done!" or
// "failed!" line showing the command line "NAME" CMDS; every other word hands
// the entry to the desktop and returns at once, printing a "failed!" line only
// when that could not start it. A decision that nothing can start prints
// "failed!" without a start. After "failed!" comes a line with the reason, in
// the form of the missing-file report: "PATH: no such file". Returns
// whether the entry was started, and what the start left running.
platform::StartResult LaunchEntry(const ChainEntry& entry, const StartDecision& decision);

// Why a start failed, as the line after "failed!" says it: what was missing
// or wrong, or the system's own words (systemReason) when nothing better is
// known.
std::string FailureReason(const ChainEntry& entry, const StartDecision& decision,
                          const std::string& systemReason);

// Whether an entry with Skip=running is left alone: the program it would
// start is already running for this user. A document or a URL is no program:
// it is always started.
bool AlreadyRunning(const ChainEntry& entry, const StartDecision& decision);
