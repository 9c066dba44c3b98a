// Pure helpers for command lines, arguments and the program's own path; no
// system calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxArgumentLength = 4096;

// Whether this build follows Windows's rules for paths and command lines.
#ifdef _WIN32
inline constexpr bool kWindowsBuild = true;
#else
inline constexpr bool kWindowsBuild = false;
#endif

// Where the program lives.
struct ProgramLocation {
  std::string directory;  // with its closing separator; may be empty
  std::string fileName;   // the last element of the program's path
};

// The command line of a "wait" entry: the name in quotation marks, a blank,
// the parameters as they stand.
std::string CommandLine(const std::string& name, const std::string& parameters);

// The item after the program's name in a raw Windows command line: blanks and
// other control characters separate items, a pair of quotation marks where an
// item could begin is skipped, quoted stretches keep their separators and lose
// their marks, a backslash is an ordinary character. Cut to 4096 bytes.
std::string FirstArgumentOfCommandLine(std::string_view commandLine);

// Item number `number` after the program's name (1 is the first), by the
// same rules; empty when there are fewer items.
std::string ArgumentOfCommandLine(std::string_view commandLine, int number);

// Every item of a command line, the program's name first, by the same rules.
std::vector<std::string> CommandLineItems(std::string_view commandLine);

// The arguments a program's start-up code (the C run-time,
// CommandLineToArgvW) reads from parameters: blanks and tabs separate them
// outside quotation marks; 2N backslashes before a quotation mark are N
// backslashes and the mark opens or closes a quoted stretch, 2N+1 are N and
// a literal mark; "" inside a quoted stretch is a literal mark.
std::vector<std::string> CrtArguments(std::string_view parameters);

// Every item after the program's name, by the same rules.
std::vector<std::string> ArgumentsOfCommandLine(std::string_view commandLine);

// The first argument of an already split argv that is not empty, cut to 4096
// bytes; empty when there is none.
std::string FirstArgumentOfArgv(int argc, char** argv);
// The argument number `number` (1 is the first) among those that are not
// empty, cut to 4096 bytes; empty when there are fewer.
std::string ArgumentOfArgv(int argc, char** argv, int number);

// Every argument of an already split argv that is not empty, each cut to 4096
// bytes.
std::vector<std::string> ArgumentsOfArgv(int argc, char** argv);

// Where CreateProcessW looks for the program of a command line whose first
// item is name: the name alone when it holds a path ('\', '/' or ':'),
// otherwise the name in each directory in order (a closing backslash is added
// where missing; empty directories are left out). ".exe" is added when the
// name's last element holds no '.'.
std::vector<std::string> WindowsProgramCandidates(const std::string& name,
                                                  const std::vector<std::string>& directories);

// The directories of a Windows PATH value, split at ';', without quotation
// marks and empty elements.
std::vector<std::string> SplitWindowsPath(std::string_view pathValue);

// Whether name starts with a URL scheme: two or more characters, the first a
// letter, the rest letters, digits, '+', '-' or '.', then ':'. A drive letter
// such as C: is no scheme.
bool IsUrl(const std::string& name);

// Whether a path stands on its own, not relative to another directory.
// Windows: a drive letter followed by ":\" or ":/", or a path that starts
// with "\\" (a network share or a device path). POSIX: a leading '/'.
bool IsAbsolutePath(std::string_view path, bool windowsRules);

// A relative path placed in a folder: the folder, a separator where it has
// none at its end ('\\' on Windows, '/' elsewhere), the path without a
// leading "./". An absolute path, or an empty folder, leaves the path as it is.
std::string JoinPath(std::string_view folder, std::string_view path, bool windowsRules);

// Whether a path names a folder part ('\\', '/' or ':' on Windows, '/'
// elsewhere), so that a start takes it as a path rather than searching.
bool HasFolderPart(std::string_view path, bool windowsRules);

// Windows: whether CreateProcessW starts the file itself (a program, or a
// batch file through the command processor): .exe, .com, .bat, .cmd in any
// letter case. Anything else is a document for the shell.
bool WindowsStartsDirectly(std::string_view path);

// Splits a path after its last separator byte: the directory keeps the
// separator, the file name is the rest. Paths are UTF-8, in which no byte of
// a longer character is an ASCII separator.
ProgramLocation SplitAfterLastSeparator(std::string_view path, std::string_view separators);
