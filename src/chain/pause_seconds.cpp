#include "chain/pause_seconds.h"

#include <string>

#include "console/output.h"
#include "platform/platform.h"

void ShowCountdownStep(std::int32_t left, std::int32_t seconds, bool rows) {
  if (rows) {
    PrintText({Bullet(), Text("Sleep: "), Number(left, 2), Byte('\r')});
  } else if (left == seconds) {
    PrintLine({Bullet(), Text("Sleep: "), Number(left, 2)});
  }
  SetTitle("Ordovan [sleep:" + std::to_string(left) + "]");
}

void PauseSeconds(std::int32_t seconds) {
  // A log or a pipe gets the countdown as one line, its first step, when it
  // begins; a console or terminal sees it count down on one row.
  // Each step ends a whole number of seconds after the pause began, on the
  // monotonic clock, so that a long pause does not drift by what the steps
  // themselves cost.
  bool rows = CountdownAsRow();
  const std::uint64_t start = platform::MonotonicMilliseconds();
  for (std::int32_t left = seconds; left > 0; --left) {
    ShowCountdownStep(left, seconds, rows);
    std::uint64_t stepEnd = start + static_cast<std::uint64_t>(seconds - left + 1) * 1000;
    std::uint64_t now = platform::MonotonicMilliseconds();
    if (stepEnd > now) platform::SleepMilliseconds(static_cast<std::uint32_t>(stepEnd - now));
  }
}
