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

// The bullet and its blank as this system's output takes them. Windows: the
// ANSI code page's own black square (0xFE in the single-byte code pages),
// for files and pipes; a console shows U+25A0 whatever the bytes. POSIX: the
// UTF-8 square, or '*' when the user's locale is not UTF-8.
std::string OutputBullet();

// One output operation for a Console: the program's text (UTF-8), of which
// the first bulletBytes are the bullet's bytes.
struct ConsoleText {
  std::string_view bytes;
  std::size_t bulletBytes = 0;
  bool clearRow = false;  // blank the row from the cursor to its end first
  std::size_t rowColumns = 0;  // how many columns the row to blank took
};

// Shows the text on the console. Windows writes characters (the bullet as
// U+25A0), so that every console code page shows the right ones, and blanks
// the row through the console; POSIX writes the bytes to the terminal, with
// ESC [ K to blank the row, or blanks and a carriage return on a terminal
// that takes no control sequences (TERM unset, empty or "dumb"). Returns 0 or
// an error code as above.
std::int32_t WriteConsoleText(const ConsoleText& text);

// Writes bytes to standard error, as a last resort when a report cannot be
// written to standard output. Failures are ignored.
void WriteStandardError(std::string_view bytes);

// Replaces the console window's title. Failure is silently ignored. POSIX
// sends nothing to a terminal whose TERM is unset, empty or "dumb"; before
// the first title it asks the terminal to keep the title it had (xterm's
// title stack), which it gets back when the process ends, normally or by
// SIGINT, SIGTERM or SIGHUP.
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

// The arguments after the program's name, as the user meant them, each cut
// to 4096 bytes. POSIX leaves out empty ones; Windows splits its command line
// by the rules of FirstArgumentOfCommandLine.
std::vector<std::string> Arguments();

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

// What a path is, as far as starting something goes.
enum class PathType { Missing, File, Folder, Other };
struct PathFacts {
  PathType type = PathType::Missing;
  // POSIX: a file this user may execute, a folder this user may enter.
  // Windows: always true for what is there.
  bool allowed = false;
};
// A relative path is relative to the current directory.
PathFacts LookAtPath(const std::string& path);

// The first bytes of a file (at most count), empty when it cannot be read.
std::string FileHead(const std::string& path, std::size_t count);

// The folders a start searches for a program named without a folder, in
// order. POSIX: PATH's elements ("" for the current directory), or a default
// PATH when there is none. Windows: the program's own folder, the current
// directory, the system folders, then PATH, as CreateProcessW searches.
std::vector<std::string> ProgramSearchFolders();

// The full path of a file name as a run would find it from the current
// directory (links kept); the name itself when that cannot be made.
std::string FullPath(const std::string& name);

// Whether two paths name the same file (links and, on Windows, letter case
// set aside); false when either is missing.
bool SameFile(const std::string& a, const std::string& b);

// Whether name is an existing file or directory, as the shell would open it.
bool PathExists(const std::string& name);

// ---- What starts at logon --------------------------------------------------------

// The kinds of place a program is started from at logon.
enum class LogonKind {
  DesktopFile,   // POSIX: an XDG autostart file
  SystemdUnit,   // POSIX: an enabled systemd user unit
  RunValue,      // Windows: a value of a Run key
  Shortcut,      // Windows: a shortcut in a Startup folder
};

// A program that the desktop starts at logon for this user, and where that
// is set.
struct LogonStart {
  std::string place;  // a file, or a registry value, as a user would find it
  CommandWords command;  // the program first, then its arguments
  // What moving it into a chain needs.
  LogonKind kind = LogonKind::DesktopFile;
  bool allUsers = false;  // a place for every user: XDG_CONFIG_DIRS, HKLM, the all-users Startup folder
  std::string name{};     // its name in its place: the file's name, or the Run value's
  // A desktop file's bytes; a Run value's command line (variables expanded);
  // a shortcut's arguments as written.
  std::string text{};
  std::string folder{};   // a shortcut's start folder
  int showCommand = 1;    // a shortcut's show command (1 normal, 3 maximized, 7 minimized)
  bool link = false;      // POSIX: the file is a symbolic link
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

// ---- Changing what starts at logon (ordovan --adopt and --restore) ------------
// Each returns the empty text when it worked, otherwise the system's words.

// A whole file's bytes. False when it cannot be read; missing tells whether
// that is because there is no such file.
struct FileBytes {
  bool read = false;
  bool missing = false;
  std::string bytes;
  std::string reason;
};
FileBytes ReadFileBytes(const std::string& path);

// Puts bytes in place of a file's, or makes the file: written beside it
// first and then renamed over it, so that a failure leaves the old file as
// it was. POSIX keeps an existing file's permissions, writes the file that a
// link points to, and leaves a file alone that this user may not write.
std::string ReplaceFileBytes(const std::string& path, const std::string& bytes);

// Removes a file.
std::string RemoveFile(const std::string& path);

// Makes a folder and the folders above it that are missing.
std::string MakeFolders(const std::string& path);

// The bytes that a file in the ANSI code page holds for a text (UTF-8);
// empty when a character has no exact form there. POSIX: the text as it is.
std::optional<std::string> AnsiFileBytes(std::string_view text);

// Windows: the StartupApproved values through which Task Manager's Startup
// tab switches logon starts off and on, in HKCU (allUsers false) or HKLM,
// under ...\Explorer\StartupApproved\Run or \StartupFolder. POSIX has none.
enum class StartupList { Run, StartupFolder };
struct StartupSwitch {
  bool present = false;
  bool binary = false;  // REG_BINARY, as Task Manager writes them
  std::string bytes;
};
StartupSwitch ReadStartupSwitch(bool allUsers, StartupList list, const std::string& name);
// Writes the value as REG_BINARY, or removes it when bytes is empty.
std::string WriteStartupSwitch(bool allUsers, StartupList list, const std::string& name,
                               const std::optional<std::string>& bytes);
// Whether this user may write those values (HKLM needs an administrator).
bool MayWriteStartupSwitches(bool allUsers);
// The current time as a FILETIME (100 ns since 1601), as Task Manager puts
// it after the state byte of a value it switches off.
std::uint64_t SystemFileTime();

// Windows: a value of the user's Run key (HKCU\...\CurrentVersion\Run),
// written as a string, or removed when commandLine is empty; and its text,
// empty when there is none.
std::string WriteUserRunValue(const std::string& name, const std::optional<std::string>& commandLine);
std::optional<std::string> ReadUserRunValue(const std::string& name);

// The user's own folder of logon starts: POSIX the autostart folder in the
// user's XDG configuration folder, Windows the user's Startup folder; empty
// when it cannot be told.
std::string UserAutostartFolder();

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
// cores together, busy and in all, and, where the system gives it cheaply,
// each disk's busy time in milliseconds (Linux; none on Windows).
struct DiskBusy {
  std::string name;
  std::uint64_t milliseconds = 0;
};
struct BusyCounters {
  std::uint64_t busy = 0;
  std::uint64_t total = 0;
  std::vector<DiskBusy> disks;
};
bool ReadBusyCounters(BusyCounters& counters);

// ---- Clock and locale -------------------------------------------------------

LocalTime ReadLocalClock();

// Reads the settings of the user's locale, with the fallback for every item
// that cannot be read.
LocaleSettings ReadLocaleSettings();

// ---- Starting programs ---------------------------------------------------------

// How a program handed to the desktop's "open" shows its window.
enum class ShowState {
  Hidden,
  Shown,          // shown in its current size and place
  Minimized,
  Maximized,
  ShownNormally,  // shown, restored to its normal size and place
};

// One start, as the start decision made it.
struct StartRequest {
  std::string name;        // as the entry names it; Windows starts this name
  std::string parameters;  // CmdS as it stands; Windows passes it on
  std::string file;        // POSIX: the file to execute, found already
  std::vector<std::string> argv;  // POSIX: its arguments, argv[0] first
  std::string folder;      // where it starts; empty: Ordovan's own
  ShowState show = ShowState::ShownNormally;
};

// Whether a start was made, and the system's words when it was not.
struct StartResult {
  bool started = false;
  std::string reason;
  // What the start left running that Until=settled can watch: POSIX the
  // process id, Windows the number of a job object around it; 0 when nothing
  // is left (a program waited for, a document handed to a program that was
  // already running).
  std::int64_t watch = 0;
};

// The processor time that a watched start, with every process it started
// in turn, has used so far, and whether any of them still runs.
struct ProgramUsage {
  std::uint64_t microseconds = 0;
  bool running = false;
};
ProgramUsage ReadProgramUsage(std::int64_t watch);

// Starts the program and waits, with no time limit, until it has ended.
// Windows starts the command line "NAME" PARAMETERS; POSIX executes file
// with argv, without a shell. A folder that is missing or cannot be entered
// fails the start.
StartResult StartAndWait(const StartRequest& start);

// Hands a start to the desktop and returns at once. Windows: the shell's
// "open" of name with the parameters and the show state. POSIX: file with
// argv in a session of its own; its standard streams are /dev/null, or
// Ordovan's terminal when it is shown and Ordovan writes to a terminal.
StartResult ShellOpen(const StartRequest& start);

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
