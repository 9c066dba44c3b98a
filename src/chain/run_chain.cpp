#include "chain/run_chain.h"

#include "chain/launch_entry.h"
#include "chain/pause_seconds.h"
#include "chain/start_plan.h"
#include "chain/time_stamp.h"
#include "chain/wait_until.h"
#include "config/chain_entry.h"
#include "console/output.h"
#include "platform/platform.h"

ChainResult RunChain() {
  ChainResult result;
  std::string programDirectory;
  for (const ChainEntry& entry : ChainTable) {
    if (entry.Name.empty() && entry.Until.empty()) continue;
    if ((!entry.Dir.empty() || !entry.Until.empty()) && programDirectory.empty()) {
      programDirectory = platform::LocateProgram().directory;
    }
    StartPlan plan = PlanStart(entry, programDirectory);
    std::string stamp = FormatTimeStamp(TimeStampLocale(), platform::ReadLocalClock());
    if (entry.Name.empty()) {
      // A gate: it starts nothing, and waits until its condition holds.
      PrintLine({Bullet(), Text(stamp), Text(" Wait: "), Text(plan.until)});
      ConditionCheck check(plan.until, programDirectory);
      if (!PauseUntil(check, entry.Time)) result.everyConditionMet = false;
      continue;
    }
    if (AlreadyRunning(plan)) {
      // Its pause was meant for a program being started: none is made.
      PrintLine({Bullet(), Text(stamp), Text(" Skip: "), Text(plan.name), Text(" (already running)")});
      continue;
    }
    PrintLine({Bullet(), Text(stamp), Text(" Run: "), Text(plan.name)});
    SetTitle("Ordovan [run: " + plan.name + "]");
    if (!LaunchEntry(plan.name, plan.cmdS, entry.Size, plan.dir)) result.everyStartSucceeded = false;
    if (plan.until.empty()) {
      PauseSeconds(entry.Time);
    } else {
      ConditionCheck check(plan.until, programDirectory);
      if (!PauseUntil(check, entry.Time)) result.everyConditionMet = false;
    }
  }
  return result;
}
