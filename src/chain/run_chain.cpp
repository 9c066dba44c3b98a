#include "chain/run_chain.h"

#include "chain/launch_entry.h"
#include "chain/pause_seconds.h"
#include "chain/start_decision.h"
#include "chain/time_stamp.h"
#include "chain/wait_until.h"
#include "console/output.h"
#include "platform/platform.h"

namespace {

// The pause after a start or of a gate: a countdown, or a wait for the
// entry's condition. Returns false when the condition was not met in time.
// watch is what the entry's start left running, for Until=settled.
bool Pause(const ChainEntry& entry, std::int64_t watch = 0) {
  if (entry.untilText.empty()) {
    PauseSeconds(entry.pause);
    return true;
  }
  ConditionCheck check(entry);
  check.Watch(watch);
  return PauseUntil(check, entry.pause);
}

}  // namespace

ChainResult RunChain(const Chain& chain) {
  ChainResult result;
  for (const ChainEntry& entry : chain.slots) {
    if (!entry.Starts() && !entry.IsGate()) continue;
    std::string stamp = FormatTimeStamp(TimeStampLocale(), platform::ReadLocalClock());
    if (entry.IsGate()) {
      // A gate: it starts nothing, and waits until its condition holds.
      PrintLine({Bullet(), Text(stamp), Text(" Wait: "), Text(entry.untilText)});
      if (!Pause(entry)) result.everyConditionMet = false;
      continue;
    }
    StartDecision decision = DecideStart(entry);
    if (AlreadyRunning(entry, decision)) {
      // Its pause was meant for a program being started: none is made.
      PrintLine({Bullet(), Text(stamp), Text(" Skip: "), Text(entry.name), Text(" (already running)")});
      continue;
    }
    PrintLine({Bullet(), Text(stamp), Text(" Run: "), Text(entry.name)});
    SetTitle("Ordovan [run: " + entry.name + "]");
    platform::StartResult started = LaunchEntry(entry, decision);
    if (!started.started) result.everyStartSucceeded = false;
    if (!Pause(entry, started.watch)) result.everyConditionMet = false;
  }
  return result;
}
