#include "chain/run_chain.h"

#include "chain/launch_entry.h"
#include "chain/pause_seconds.h"
#include "chain/start_plan.h"
#include "chain/time_stamp.h"
#include "config/chain_entry.h"
#include "console/output.h"
#include "platform/platform.h"

bool RunChain() {
  bool everyStartSucceeded = true;
  std::string programDirectory;
  for (const ChainEntry& entry : ChainTable) {
    if (entry.Name.empty()) continue;
    if (!entry.Dir.empty() && programDirectory.empty()) {
      programDirectory = platform::LocateProgram().directory;
    }
    StartPlan plan = PlanStart(entry, programDirectory);
    std::string stamp = FormatTimeStamp(TimeStampLocale(), platform::ReadLocalClock());
    if (AlreadyRunning(plan)) {
      // Its pause was meant for a program being started: none is made.
      PrintLine({Bullet(), Text(stamp), Text(" Skip: "), Text(plan.name), Text(" (already running)")});
      continue;
    }
    PrintLine({Bullet(), Text(stamp), Text(" Run: "), Text(plan.name)});
    SetTitle("Ordovan [run: " + plan.name + "]");
    if (!LaunchEntry(plan.name, plan.cmdS, entry.Size, plan.dir)) everyStartSucceeded = false;
    PauseSeconds(entry.Time);
  }
  return everyStartSucceeded;
}
