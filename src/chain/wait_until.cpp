#include "chain/wait_until.h"

#include <algorithm>

#include "chain/pause_seconds.h"
#include "console/output.h"
#include "platform/platform.h"
#include "text/command_line.h"

namespace {

constexpr std::uint32_t kCheckEvery = 250;   // milliseconds
constexpr std::uint32_t kProcessCheckEvery = 1000;
constexpr std::uint32_t kSampleEvery = 500;  // idle: milliseconds between samples
constexpr std::uint32_t kPortLimit = 200;    // one connection attempt, at most

}  // namespace

ConditionCheck::ConditionCheck(const ChainEntry& entry)
    : text_(entry.untilText), condition_(entry.until.condition), path_(entry.untilPath) {
  // A condition that cannot be told here never holds: the pause lasts its Time.
  usable_ = entry.until.valid && ConditionAvailable(condition_.kind, kWindowsBuild);
}

std::uint32_t ConditionCheck::Interval() const {
  switch (condition_.kind) {
    case ConditionKind::Process: return kProcessCheckEvery;
    case ConditionKind::Settled: return kSettledSampleEvery;
    default: return kCheckEvery;
  }
}

bool ConditionCheck::Holds(std::uint64_t deadline) {
  if (!usable_) return false;
  std::uint64_t now = platform::MonotonicMilliseconds();
  std::uint64_t left = deadline > now ? deadline - now : 0;
  switch (condition_.kind) {
    case ConditionKind::File: return platform::PathExists(path_);
    case ConditionKind::Port:
      // An attempt that could not end before the deadline is not begun.
      return left > 0 && platform::PortAccepts(condition_.host, condition_.port,
                                               static_cast<std::uint32_t>(std::min<std::uint64_t>(kPortLimit, left)));
    case ConditionKind::Network: return platform::NetworkUsable();
    case ConditionKind::Process: return platform::ProcessNamedRunning(condition_.argument);
    case ConditionKind::Window: return platform::VisibleWindowTitled(condition_.argument);
    case ConditionKind::Tray: return platform::NotificationAreaExists();
    case ConditionKind::Idle: return Settled();
    case ConditionKind::Settled: return ProgramSettled();
  }
  return false;
}

// The machine has settled when processor use (all cores together) and, where
// known, every disk stayed below the mark for the whole span, in samples half
// a second apart: the busiest disk is the one busiest since the last sample.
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
    double disk = 0.0;
    for (const platform::DiskBusy& current : counters.disks) {
      for (const platform::DiskBusy& before : disks_) {
        if (before.name != current.name || current.milliseconds < before.milliseconds || elapsed == 0) continue;
        disk = std::max(disk, 100.0 * static_cast<double>(current.milliseconds - before.milliseconds) /
                                  static_cast<double>(elapsed));
      }
    }
    bool quiet = cpu < condition_.percent && disk < condition_.percent;
    quietMilliseconds_ = quiet ? quietMilliseconds_ + elapsed : 0;
  }
  sampled_ = true;
  lastSampleAt_ = now;
  busy_ = counters.busy;
  total_ = counters.total;
  disks_ = std::move(counters.disks);
  return quietMilliseconds_ >= static_cast<std::uint64_t>(condition_.seconds) * 1000;
}

// The started program has settled when it, with every process it started in
// turn, used at most kSettledPercent of one core over the last MILLISECONDS,
// or when none of them runs any more. A start that left nothing to watch
// (a program waited for, a start that failed, a gate) has settled at once.
bool ConditionCheck::ProgramSettled() {
  if (watch_ == 0) return true;
  platform::ProgramUsage usage = platform::ReadProgramUsage(watch_);
  if (!usage.running) return true;
  const std::uint64_t now = platform::MonotonicMilliseconds();
  samples_.push_back({now, usage.microseconds});
  const auto window = static_cast<std::uint64_t>(condition_.milliseconds);
  // The newest sample at least the window old, and the older ones dropped.
  std::size_t base = samples_.size();
  for (std::size_t i = samples_.size(); i-- > 0;) {
    if (now - samples_[i].at >= window) {
      base = i;
      break;
    }
  }
  if (base == samples_.size()) return false;  // not watched for long enough yet
  samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(base));
  const Sample& then = samples_.front();
  std::uint64_t used = usage.microseconds > then.microseconds ? usage.microseconds - then.microseconds : 0;
  // used / elapsed <= percent / 100, in microseconds of processor time per
  // millisecond of clock (1000 to a whole core).
  return used * 100 <= static_cast<std::uint64_t>(kSettledPercent) * (now - then.at) * 1000;
}

bool PauseUntil(ConditionCheck& check, std::int32_t seconds) {
  if (seconds <= 0) return true;
  // Everything is timed on the monotonic clock from the start: the pause ends
  // when its Time has passed, whatever the checks cost, and the row changes
  // once a second.
  const std::uint64_t start = platform::MonotonicMilliseconds();
  const std::uint64_t end = start + static_cast<std::uint64_t>(seconds) * 1000;
  bool rows = CountdownAsRow();
  bool ready = check.Holds(end);
  std::int32_t shown = 0;
  std::uint64_t nextCheck = start + check.Interval();
  for (std::uint64_t now = platform::MonotonicMilliseconds(); !ready && now < end;
       now = platform::MonotonicMilliseconds()) {
    auto left = static_cast<std::int32_t>(seconds - static_cast<std::int32_t>((now - start) / 1000));
    if (left != shown) {
      ShowCountdownStep(left, seconds, rows);
      shown = left;
    }
    std::uint64_t nextSecond = end - static_cast<std::uint64_t>(left - 1) * 1000;
    std::uint64_t wake = std::min({nextCheck, nextSecond, end});
    now = platform::MonotonicMilliseconds();  // the step took its time too
    if (wake > now) platform::SleepMilliseconds(static_cast<std::uint32_t>(wake - now));
    now = platform::MonotonicMilliseconds();
    if (now >= nextCheck && now < end) {
      ready = check.Holds(end);
      nextCheck = std::max(nextCheck + check.Interval(), platform::MonotonicMilliseconds());
    }
  }
  // Whole seconds, to the nearest: a clock's few milliseconds either way
  // do not turn a full pause of 2 s into "1 s".
  auto waited = static_cast<std::int32_t>((platform::MonotonicMilliseconds() - start + 500) / 1000);
  PrintLine({Bullet(), Text(ready ? "Ready: " : "Not ready: "), Text(check.Text()), Text(" ("),
             Number(waited), Text(" s)")});
  return ready;
}
