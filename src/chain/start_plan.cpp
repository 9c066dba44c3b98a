/*
 * Builds a start plan from a chain entry. When Expand is exactly yes, Name, CmdS, Dir and Until
 * are expanded from the environment, each unset variable name is recorded once, and a relative Dir
 * is joined to the program's directory. AlreadyRunning then reads the plan's name and skip flag to
 * decide whether the start is skipped.
 */
#include "chain/start_plan.h"

#include <algorithm>

#include "platform/platform.h"
#include "text/command_line.h"
#include "text/expand_variables.h"

namespace {

// Uses percent syntax on Windows builds and dollar syntax elsewhere. A reported unset name is
// appended only if absent, so a variable missing from several fields is listed once.
std::string Expand(const std::string& text, std::vector<std::string>& unset) {
  VariableLookup lookup = [](const std::string& name) { return platform::EnvironmentVariable(name); };
  Expanded out = kWindowsBuild ? ExpandPercentVariables(text, lookup) : ExpandDollarVariables(text, lookup);
  for (const std::string& name : out.unset) {
    if (std::find(unset.begin(), unset.end(), name) == unset.end()) unset.push_back(name);
  }
  return out.text;
}

}  // namespace

StartPlan PlanStart(const ChainEntry& entry, const std::string& programDirectory) {
  StartPlan plan;
  bool expand = entry.Expand == kExpandYes;
  plan.name = expand ? Expand(entry.Name, plan.unset) : entry.Name;
  plan.cmdS = expand ? Expand(entry.CmdS, plan.unset) : entry.CmdS;
  std::string dir = expand ? Expand(entry.Dir, plan.unset) : entry.Dir;
  // No separator is inserted, so programDirectory is expected to end with one. An empty Dir leaves
  // plan.dir empty.
  if (!dir.empty()) plan.dir = IsAbsolutePath(dir, kWindowsBuild) ? dir : programDirectory + dir;
  plan.skipWhenRunning = entry.Skip == kSkipRunning;
  plan.until = expand ? Expand(entry.Until, plan.unset) : entry.Until;
  return plan;
}

bool AlreadyRunning(const StartPlan& plan) {
  if (!plan.skipWhenRunning) return false;
  std::string program = platform::ProgramPath(plan.name);
  // A name that resolves to no path, or to anything not runnable, counts as not running, so the
  // entry is started.
  if (program.empty() || platform::KindOfProgram(program) != platform::ProgramKind::Runnable) {
    return false;
  }
  return platform::ProgramRunning(program);
}
