#include "main/end_program.h"

#include "console/errors.h"
#include "console/output.h"
#include "platform/platform.h"

namespace {

constexpr int kHoldSeconds = 15;

// A window that closes with the program would take its last words with it:
// after a failure it stays for a while, counting down, so they can be read.
// Nothing is read from the keyboard.
void HoldConsoleWindow() {
  try {
    for (int left = kHoldSeconds; left > 0; --left) {
      PrintText({Bullet(), Text("This window closes in "), Number(left, 2), Text(" s"), Byte('\r')});
      platform::SleepMilliseconds(1000);
    }
  } catch (const Exception&) {
    // The console is gone: there is nothing left to keep.
  }
}

}  // namespace

void EndProgram(int status) {
  FinalWriteOut();
  bool failed = status != kExitOk && status != kExitCheckFindings;
  if (failed && platform::ConsoleClosesWithProgram()) HoldConsoleWindow();
  platform::EndProcess(status);
}
