// A scripted platform for the unit tests: it records every call and plays back
// the results a test has set up. No real I/O, no real processes, no sleeping.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fake {

// Thrown by platform::EndProcess so that a test can see how the program ended.
struct ProcessEnded {
  int status;
};

// One call the program made, with what it handed over.
struct Event {
  enum class Kind {
    Write, WriteFailed, ClearRow, StandardError, Title, ConfigOpen, ConfigClose, Clock, Wait,
    Open, Sleep, Exit
  };
  Kind kind = Kind::Write;
  std::string text;        // the bytes written, the title, the path, the name started
  std::string parameters;  // of a start
  std::string folder;      // of a start: the folder it starts in
  platform::ShowState show = platform::ShowState::ShownNormally;  // of a shell start
  int number = 0;          // the milliseconds, the exit status
  bool operator==(const Event&) const = default;
};

Event Write(std::string bytes);
Event WriteFailed();
Event ClearRow();
Event StandardError(std::string bytes);
Event Title(std::string title);
Event ConfigOpen(std::string path);
Event ConfigClose();
Event Clock();
Event Wait(std::string name, std::string parameters, std::string folder = {});
Event Open(std::string name, std::string parameters, platform::ShowState show,
           std::string folder = {});
Event Sleep(int milliseconds);
Event Exit(int status);

// How GoogleTest shows an event in a failed comparison.
void PrintTo(const Event& event, std::ostream* out);

// What a program that cannot be run is.
enum class ProgramKind { NotExecutable, NoFormat };

struct Platform {
  platform::OutputKind outputKind = platform::OutputKind::Blocks;
  // The bullet this system's output takes (a code page's own, '*').
  std::string bullet = std::string(kWindowsBuild ? "\xFE " : "\xE2\x96\xA0 ");
  int openCalls = 0;
  // Every successful write to standard output or the console, one element
  // each; a console's bullet is written as the bytes of the build's bullet.
  std::vector<std::string> writes;
  // The bullet bytes of each console write (0 for other writes).
  std::vector<std::size_t> bulletBytes;
  std::string standardError;
  void (*interruptWriteOut)() = nullptr;
  bool consoleClosesWithProgram = false;
  // Writes numbered failFromWrite (0 = the first) up to failFromWrite +
  // failCount - 1 fail with failCode; -1 means no write fails.
  int failFromWrite = -1;
  int failCount = 1 << 30;
  std::int32_t failCode = 109;
  int writeCalls = 0;

  std::vector<std::string> titles;

  std::string firstArgument;
  std::string secondArgument;
  ProgramLocation location{"C:\\Chain\\", "ordovan.exe"};
  // Files that exist, with their contents. Directories are not files.
  std::map<std::string, std::string> files;
  // Paths that are there but no readable file, and why.
  std::map<std::string, platform::ConfigMissing> unreadable;
  int profileReads = 0;
  bool profileOpen = false;
  bool profileReadRunsOutOfMemory = false;

  LocalTime clock{2002, 12, 9, 1, 14, 3, 5};
  LocaleSettings locale;
  // Programs that a start finds, by their name in searchFolder or by their
  // path, and what those that cannot be run are. With anyProgramExists
  // every name searched for is a program there.
  std::set<std::string> programs;
  std::map<std::string, ProgramKind> programKinds;
  bool anyProgramExists = true;
  std::string searchFolder = kWindowsBuild ? "C:\\Bin\\" : "/bin/";
  std::set<std::string> lockedFolders;  // folders this user may not enter
  std::string currentDirectory = "C:\\Work\\";
  platform::LogonPlaces logonPlaces;
  std::string thirdArgument;
  // Names whose start fails; every other start succeeds.
  std::vector<std::string> unstartable;
  // Program files that are running; the environment; folders that exist.
  std::set<std::string> running;
  std::map<std::string, std::string> environment;
  std::set<std::string> folders;
  // Readiness: the milliseconds of a clock that only sleeps move on, and the
  // moment each condition starts to hold ("file:PATH", "port:HOST:PORT",
  // "network", "process:NAME", "window:TEXT", "tray"); one that is not here
  // never holds. Busy counters are read in turn, the last one again and again.
  std::uint64_t monotonicMilliseconds = 0;
  std::map<std::string, std::uint64_t> holdsFrom;
  std::vector<platform::BusyCounters> busy;
  std::size_t busyReads = 0;
  int conditionChecks = 0;
  // settled: the watch a shell start returns, and for each watch the
  // processor time its program uses from a moment on, in microseconds per
  // millisecond of the clock (1000: a whole core; -1: it has ended).
  std::int64_t nextWatch = 0;
  std::map<std::int64_t, std::vector<std::pair<std::uint64_t, int>>> usage;
  // What a title and a condition check cost on the clock (slow steps).
  std::uint64_t millisecondsPerTitle = 0;
  std::uint64_t millisecondsPerCheck = 0;
  int sleptMilliseconds = 0;
  // --adopt and --restore: the user's autostart (Startup) folder; the
  // StartupApproved values by "HKCU|Run|name" or "HKLM|StartupFolder|name";
  // the user's Run values; whether HKLM may be written; files (and
  // StartupApproved value names) whose writes fail, and why.
  std::string autostartFolder = kWindowsBuild ? "C:\\Users\\me\\Startup" : "/home/me/.config/autostart";
  std::map<std::string, std::string> startupSwitches;
  std::map<std::string, std::string> runValues;
  bool mayWriteAllUsers = true;
  std::map<std::string, std::string> failingWrites;

  // Everything in the order it happened.
  std::vector<Event> events;

  // All bytes written, in order.
  std::string Output() const;
};

// The state the fake platform works on; reset by Reset().
extern Platform state;
void Reset();

}  // namespace fake
