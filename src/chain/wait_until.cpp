#include "chain/wait_until.h"

#include "chain/pause_seconds.h"
#include "console/output.h"
#include "platform/platform.h"
#include "text/command_line.h"

namespace {

constexpr std::uint32_t kCheckEvery = 250;   // milliseconds
constexpr std::uint32_t kSampleEvery = 500;  // idle: milliseconds between samples
constexpr std::uint32_t kPortLimit = 200;    // one connection attempt, at most

}  // namespace

ConditionCheck::ConditionCheck(const ChainEntry& entry)
    : text_(entry.untilText), condition_(entry.until.condition), path_(entry.untilPath) {
  // A condition that cannot be told here never holds: the pause lasts its Time.
  usable_ = entry.until.valid && ConditionAvailable(condition_.kind, kWindowsBuild);
}

bool ConditionCheck::Holds() {
  if (!usable_) return false;
  switch (condition_.kind) {
    case ConditionKind::File: return platform::PathExists(path_);
    case ConditionKind::Port: return platform::PortAccepts(condition_.host, condition_.port, kPortLimit);
    case ConditionKind::Network: return platform::NetworkUsable();
    case ConditionKind::Process: return platform::ProcessNamedRunning(condition_.argument);
    case ConditionKind::Window: return platform::VisibleWindowTitled(condition_.argument);
    case ConditionKind::Tray: return platform::NotificationAreaExists();
    case ConditionKind::Idle: return Settled();
  }
  return false;
}

// The machine has settled when processor use (all cores together) and, where
// known, the busiest disk stayed below the mark for the whole span, in
// samples half a second apart.
bool ConditionCheck::Settled() {
  std::uint64_t now = platform::MonotonicMilliseconds();
  if (sampled_ && now - lastSampleAt_ < kSampleEvery) {
    return quietMilliseconds_ >= static_cast<std::uint64_t>(condition_.seconds) * 1000;
  }
  platform::BusyCounters counters;
  if (!platform::ReadBusyCounters(counters)) return false;
  if (sampled_ && counters.total > total_) {
    std::uint64_t elapsed = now - lastSampleAt_;
    double cpu = 100.0 * static_cast<double>(counters.busy - busy_) /
                 static_cast<double>(counters.total - total_);
    double disk = counters.disk && elapsed > 0
                      ? 100.0 * static_cast<double>(counters.diskBusyMilliseconds - disk_) /
                            static_cast<double>(elapsed)
                      : 0.0;
    bool quiet = cpu < condition_.percent && disk < condition_.percent;
    quietMilliseconds_ = quiet ? quietMilliseconds_ + elapsed : 0;
  }
  sampled_ = true;
  lastSampleAt_ = now;
  busy_ = counters.busy;
  total_ = counters.total;
  disk_ = counters.diskBusyMilliseconds;
  return quietMilliseconds_ >= static_cast<std::uint64_t>(condition_.seconds) * 1000;
}

bool PauseUntil(ConditionCheck& check, std::int32_t seconds) {
  if (seconds <= 0) return true;
  const std::uint64_t start = platform::MonotonicMilliseconds();
  bool rows = CountdownAsRow();
  bool ready = check.Holds();
  for (std::int32_t left = seconds; left > 0 && !ready; --left) {
    ShowCountdownStep(left, seconds, rows);
    for (std::uint32_t slept = 0; slept < 1000 && !ready; slept += kCheckEvery) {
      platform::SleepMilliseconds(kCheckEvery);
      ready = check.Holds();
    }
  }
  // Whole seconds, to the nearest: a clock's few milliseconds either way
  // do not turn a full pause of 2 s into "1 s".
  auto waited = static_cast<std::int32_t>((platform::MonotonicMilliseconds() - start + 500) / 1000);
  PrintLine({Bullet(), Text(ready ? "Ready: " : "Not ready: "), Text(check.Text()), Text(" ("),
             Number(waited), Text(" s)")});
  return ready;
}
