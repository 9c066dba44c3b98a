// How an entry is started once its optional keys are applied: Expand=yes
// (environment variables), Dir= (the folder it starts in) and Skip=running.
#pragma once

#include <string>
#include <vector>

#include "config/chain_entry.h"

struct StartPlan {
  std::string name;  // Name, expanded when Expand=yes: the Run line shows it
  std::string cmdS;  // CmdS, expanded likewise
  std::string dir;   // the folder to start in, a full path; empty: Ordovan's own
  bool skipWhenRunning = false;
  std::string until;  // the readiness condition, expanded like Name
  std::vector<std::string> unset;  // variables named but not set
};

// The plan for an entry. A relative Dir is relative to the program's own
// directory, as the configuration file's name is.
StartPlan PlanStart(const ChainEntry& entry, const std::string& programDirectory);

// Whether an entry with Skip=running is not started: the program it would
// start (found by the lookup of a start) is already running for this user.
// A document or a URL is no program: it is always started.
bool AlreadyRunning(const StartPlan& plan);
