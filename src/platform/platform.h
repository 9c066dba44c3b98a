// The only way the rest of Ordovan reaches the operating system.
//
// Every function here has a Windows implementation (platform-win32.cpp), a
// POSIX one (platform-posix.cpp) and a scripted one for the unit tests
// (platform-fake.cpp). Exactly one of them is linked into each binary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/command_line.h"
#include "text/ini_reader.h"
#include "text/locale_settings.h"
#include "text/logon_entry.h"

namespace platform {

// Called first thing in main, before anything is written. POSIX needs argv
// (it has no raw command line) and ignores SIGPIPE and SIGXFSZ here so that a
// pipe whose reader has gone, or a file-size limit, shows up as a failed write
// instead of killing the process.
void StartUp(int argc, char** argv);

// ---- Standard output -------------------------------------------------------

enum class OutputKind {
  NotAvailable,  // no standard output at all
  Console,       // a console window or terminal that a person watches
  CharDevice,    // Windows: another character device (NUL, a serial port)
  Lines,         // POSIX: a file, a pipe, a socket, a device that is no terminal
  Blocks,        // Windows: a disk file or a pipe
};

// Looks at the process's standard output handle once it is first needed.
OutputKind OpenStandardOutput();

// Hands bytes to standard output as they stand. Returns 0 when they were
// taken, otherwise a Windows system error code saying why not (109 broken
// pipe, 112 disk full, 5 access denied, 6 invalid handle, ...), on every
// platform alike.
std::int32_t WriteStandardOutput(const char* bytes, std::size_t count);

// The bytes that a file, a pipe or a device gets for a text of the program
// (UTF-8): Windows, the ANSI code page, a character it cannot hold written as
// '?' as the system's conversion does; POSIX, the text as it is.
std::string OutputBytes(std::string_view text);

// One output operation for a Console: the program's text (UTF-8), of which
// the first bulletBytes are the bullet's bytes.
struct ConsoleText {
  std::string_view bytes;
  std::size_t bulletBytes = 0;
  bool clearRow = false;  // blank the row from the cursor to its end first
};

// Shows the text on the console. Windows writes characters (the bullet as
// U+25A0), so that every console code page shows the right ones, and blanks
// the row through the console; POSIX writes the bytes to the terminal, with
// ESC [ K to blank the row. Returns 0 or an error code as above.
std::int32_t WriteConsoleText(const ConsoleText& text);

// Writes bytes to standard error, as a last resort when a report cannot be
// written to standard output. Failures are ignored.
void WriteStandardError(std::string_view bytes);

// Replaces the console window's title. Failure is silently ignored. POSIX
// sends nothing to a terminal whose TERM is unset, empty or "dumb".
void SetWindowTitle(const std::string& title);

// Windows: makes the console's interrupt, close, log-off and shut-down events
// call writeOut first and then end the process as the system would have.
// POSIX needs nothing of the kind: there nothing waits in a buffer.
void OnConsoleInterrupt(void (*writeOut)());

// Whether the console window closes with the program: Windows, standard
// output is a console and no other process is attached to it (started from
// a shortcut or Explorer, not from a command prompt).
bool ConsoleClosesWithProgram();

// ---- The program's own place and arguments ---------------------------------

// The first argument after the program's name, as the user meant it, cut to
// 4096 bytes; empty when there is none.
std::string FirstArgument();
// The argument after the first one, by the same rules.
std::string SecondArgument();
// The one after that: more than any command takes.
std::string ThirdArgument();

ProgramLocation LocateProgram();

// ---- The configuration file ---------------------------------------------------

// Why a configuration file is missing.
enum class ConfigMissing {
  NoSuchFile,      // nothing of that name, or a folder on the way is missing
  NotRegularFile,  // a directory, a FIFO, a device, a socket
  CannotRead,      // there, but it cannot be opened or read
};

// The result of looking for the configuration file: a reader on it, or the
// reason it is missing and, where the system gave one, its own words.
struct OpenedConfig {
  std::unique_ptr<ProfileReader> reader;  // null when the file is missing
  ConfigMissing missing = ConfigMissing::NoSuchFile;
  std::string systemReason;
};

// Finds and opens the configuration file at path: a regular file (symbolic
// links followed) that can be opened for reading. Wildcard characters are
// ordinary characters here. The reader lives as long as the caller keeps it.
OpenedConfig OpenConfigFile(const std::string& path);

// ---- Finding programs and documents ------------------------------------------

// The file that a "wait" start of name would run, or the empty text when it
// finds none: on POSIX by the PATH lookup a start makes (an executable
// regular file); on Windows by the search CreateProcessW makes for a command
// line's first item (the program's directory, the current directory, the
// system directories, PATH; ".exe" added when there is no extension).
std::string ProgramPath(const std::string& name);
inline bool ProgramFound(const std::string& name) { return !ProgramPath(name).empty(); }

// What a found program file is, as far as a "wait" start goes.
enum class ProgramKind {
  Runnable,       // a program the system can start
  NotExecutable,  // POSIX: no execute permission for this user
  NoFormat,       // POSIX: neither a binary nor a script with #!
  Document,       // Windows: a file CreateProcessW does not start (note.txt)
};
ProgramKind KindOfProgram(const std::string& path);

// The full path of a file name as a run would find it from the current
// directory (links kept); the name itself when that cannot be made.
std::string FullPath(const std::string& name);

// Whether two paths name the same file (links and, on Windows, letter case
// set aside); false when either is missing.
bool SameFile(const std::string& a, const std::string& b);

// Whether a document could be handed to the desktop's opener at all: POSIX,
// an xdg-open (or open) on PATH; Windows, always.
bool OpenerFound();

// Whether name is an existing file or directory, as the shell would open it.
bool PathExists(const std::string& name);

// ---- What starts at logon --------------------------------------------------------

// A program that the desktop starts at logon for this user, and where that
// is set.
struct LogonStart {
  std::string place;  // a file, or a registry value, as a user would find it
  CommandWords command;  // the program first, then its arguments
};

struct LogonPlaces {
  std::vector<LogonStart> starts;
  std::vector<std::string> unreadable;  // a place that could not be read, and why
};

// Reads, and only reads, the places that start programs at logon. POSIX: the
// XDG autostart folders (the user's, then the system's; a user's file hides
// the system's of the same name; Hidden, OnlyShowIn and NotShowIn honoured
// for XDG_CURRENT_DESKTOP) and the systemd user units enabled in the user's
// ~/.config/systemd/user. Windows: the user's and all users' Startup folders
// (shortcuts resolved) and the Run keys of HKCU and HKLM.
LogonPlaces ReadLogonPlaces();

// ---- Readiness ----------------------------------------------------------------
// Each check costs well under a millisecond; none waits longer than it is told.

// A clock that only goes forward, in milliseconds from an arbitrary start.
std::uint64_t MonotonicMilliseconds();

// Whether a TCP connection to host:port succeeds within the time limit.
bool PortAccepts(const std::string& host, int port, std::uint32_t limitMilliseconds);

// Whether the machine has a usable network: an interface that is up, not a
// loopback, with an address, and a default route (Windows: a gateway).
bool NetworkUsable();

// Whether a process whose program file is named name (Windows: with or
// without ".exe", any letter case) is running.
bool ProcessNamedRunning(const std::string& name);

// Windows: whether a visible top-level window's title holds text, and
// whether the taskbar's notification area exists. POSIX: never.
bool VisibleWindowTitled(const std::string& text);
bool NotificationAreaExists();

// How busy the machine has been since it started: processor time of all
// cores together, busy and in all, and where the system gives it cheaply the
// busiest disk's busy time in milliseconds.
struct BusyCounters {
  std::uint64_t busy = 0;
  std::uint64_t total = 0;
  bool disk = false;
  std::uint64_t diskBusyMilliseconds = 0;
};
bool ReadBusyCounters(BusyCounters& counters);

// ---- Clock and locale -------------------------------------------------------

LocalTime ReadLocalClock();

// Reads the settings of the user's locale, with the fallback for every item
// that cannot be read.
LocaleSettings ReadLocaleSettings();

// ---- Starting programs ---------------------------------------------------------

// Starts the program name with the parameters and waits, with no time limit,
// until it has ended. Windows starts the command line "NAME" PARAMETERS;
// POSIX runs name itself (looked up on PATH when it holds no '/') with the
// arguments split from parameters by shell quoting rules, without a shell.
// A folder, when given, is the program's current directory. Returns false
// when nothing could be started, the folder missing or not to be entered
// included.
bool StartAndWait(const std::string& name, const std::string& parameters,
                  const std::string& folder = {});

// How a program handed to the desktop's "open" shows its window.
enum class ShowState {
  Hidden,
  Shown,          // shown in its current size and place
  Minimized,
  Maximized,
  ShownNormally,  // shown, restored to its normal size and place
};

// Hands name and parameters to the desktop's "open" with a window show state
// and returns at once, false when nothing could be started. The started
// program never holds Ordovan's standard output: on POSIX its standard streams
// are /dev/null, or Ordovan's terminal when it is shown and Ordovan writes to a
// terminal.
bool ShellOpen(const std::string& name, const std::string& parameters, ShowState show,
               const std::string& folder = {});

// Whether a program file is running for this user: POSIX, the program file of
// a process of this user (/proc/PID/exe); Windows, the full image path of a
// process in a snapshot, whose token is this user's.
bool ProgramRunning(const std::string& programPath);

// The value of an environment variable, or nothing when it is not set.
std::optional<std::string> EnvironmentVariable(const std::string& name);

// Blocks the thread for at least the given time.
void SleepMilliseconds(std::uint32_t milliseconds);

// ---- Ending ------------------------------------------------------------------

[[noreturn]] void EndProcess(int status);

}  // namespace platform
