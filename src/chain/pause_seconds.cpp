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
  bool rows = CountdownAsRow();
  for (std::int32_t left = seconds; left > 0; --left) {
    ShowCountdownStep(left, seconds, rows);
    platform::SleepMilliseconds(1000);
  }
}
