// The readiness conditions of Until=: what they say, read from their text.
// Pure: no system calls.
#pragma once

#include <string>
#include <string_view>

enum class ConditionKind {
  File,     // file:PATH: a file or folder exists
  Port,     // port:HOST:PORT: a TCP connection succeeds
  Network,  // network: a usable network (an interface up, an address, a default route)
  Process,  // process:NAME: a process whose program file is named NAME runs
  Window,   // window:TEXT: a visible top-level window whose title holds TEXT (Windows)
  Tray,     // tray: the taskbar's notification area exists (Windows)
  Idle,     // idle[:PERCENT:SECONDS]: the machine has settled
  Settled,  // settled[:MILLISECONDS]: the program the entry started has finished starting
};

// settled: the started program, with every process it started in turn, used
// at most this share of one core (percent) over the window, sampled this
// often (milliseconds).
inline constexpr int kSettledPercent = 5;
inline constexpr int kSettledSampleEvery = 100;
// 150 ms: measured with bench/storm/run.sh, the longest window that still has
// bursts of start-up work that leave a tenth of their second ready sooner
// than the shortest fixed pause that keeps them apart.
inline constexpr int kSettledDefaultMilliseconds = 150;

struct Condition {
  ConditionKind kind = ConditionKind::File;
  std::string text;      // as written, for the output lines
  std::string argument;  // the path, the process name or the window text
  std::string host;
  int port = 0;
  int percent = 20;      // idle: busy below this share of all cores (and disk)
  int seconds = 5;       // idle: for this long in a row
  int milliseconds = kSettledDefaultMilliseconds;  // settled: quiet for this long
};

struct ParsedCondition {
  bool valid = false;
  Condition condition;
  std::string problem;  // why not, when not valid
  std::string meant;    // the condition word probably meant, when there is one
};

ParsedCondition ParseCondition(std::string_view text);

// Whether this build can tell the condition at all: window: and tray are
// Windows's; elsewhere a run waits the whole time.
bool ConditionAvailable(ConditionKind kind, bool windows);
