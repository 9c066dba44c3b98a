// What the places that start programs at logon say they start: XDG autostart
// desktop entries, systemd user units, and Windows command lines (Run-key
// values). Pure: no system calls.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The program and its arguments that an entry starts; empty when none.
using CommandWords = std::vector<std::string>;

// The keys of the [Desktop Entry] group of a desktop file that decide
// whether and what it starts at logon.
struct DesktopEntry {
  std::string exec;                       // Exec=, as written
  bool hidden = false;                    // Hidden=true: as if it were not there
  bool autostartOff = false;              // X-GNOME-Autostart-enabled=false: not started
  std::vector<std::string> onlyShowIn;    // OnlyShowIn=, split at ';'
  std::vector<std::string> notShowIn;     // NotShowIn=, split at ';'
  std::string path;                       // Path=: the folder it starts in
  bool terminal = false;                  // Terminal=true: runs in a terminal window
};

DesktopEntry ParseDesktopEntry(std::string_view text);

// Whether a desktop session started an entry at logon: not Hidden, not
// switched off by X-GNOME-Autostart-enabled, and not ruled out by OnlyShowIn or NotShowIn for the desktops named in
// XDG_CURRENT_DESKTOP (colon-separated; when it is empty, the desktop is
// unknown and only Hidden counts).
bool StartsOnDesktop(const DesktopEntry& entry, std::string_view currentDesktops);

// The command that a wrapper runs in its place, as far as it can be told
// without running anything, repeated while a wrapper remains:
// - sh, bash, dash, ksh or zsh (any folder) with -c SCRIPT, where SCRIPT is
//   one plain command: its words by shell quoting, without a leading "exec"
//   and variable assignments, and without trailing output redirections such
//   as >>FILE 2>&1. A script with anything else the shell would interpret
//   (; & | ( ) < ` $, a line end, wildcards, ~, #, braces, a keyword) stays
//   the shell's command.
// - env with -i, -u NAME, -C DIR, -0, -v and NAME=VALUE before the program:
//   the program and its arguments. Other options stay env's command.
// Any other command is returned as it is.
CommandWords Unwrapped(CommandWords words);

// The words of an Exec= value: the string escapes (\s \n \t \r \\) undone,
// then split into arguments by the quoting rules of desktop files; the field
// codes (%f, %U, ...) dropped and %% made %; a wrapper unwrapped.
CommandWords DesktopExecWords(std::string_view exec);

// The same words before any wrapper is unwrapped: what the desktop executes.
CommandWords DesktopExecArguments(std::string_view exec);

// An Exec= value that DesktopExecArguments reads as these words: each word
// in double quotes, with \", \`, \$ and \\ inside them, each backslash
// then written twice for the string, and % written %%.
std::string DesktopExecValue(const CommandWords& words);

// The words of the ExecStart= of a unit's [Service] section that counts (the
// first after the last empty one, which clears those before it): lines that
// end with a backslash continued, the prefixes (@ - : + ! !!) dropped, split
// by the unit file's quoting, %h made the home folder and %% made %, and a
// wrapper unwrapped. With @ the second word is the name the program is given
// as argv[0], not an argument, and is dropped.
CommandWords UnitExecStartWords(std::string_view unitText, std::string_view home);

// The words of a Windows command line (a Run-key value), split as a program's
// start-up code splits its own; the first is the program.
CommandWords WindowsCommandWords(std::string_view commandLine);

// The show command (1 normal, 3 maximized, 7 minimized, ...) that a
// shortcut file's header holds, read from its first 76 bytes as the shell
// link format lays them out; 0 when they are no shortcut's header.
int ShortcutShowCommand(std::string_view head);

// Whether a value of a StartupApproved key (Run or StartupFolder) that Task
// Manager's Startup tab writes, in its bytes, switches its entry off: the
// first byte odd (0x03 and 0x01 off; 0x02 and 0x06 on). An empty value
// switches nothing off.
bool StartupApprovedOff(std::string_view value);

// The user's configuration folder: XDG_CONFIG_HOME when it is set and not
// empty, else ~/.config.
std::string UserConfigFolder(std::string_view home, std::string_view configHome);

// The XDG autostart folders in the order they count: the user's, then each
// folder of XDG_CONFIG_DIRS (colon-separated; /etc/xdg when it is empty),
// each with "/autostart".
std::vector<std::string> AutostartFolders(std::string_view userConfigFolder, std::string_view configDirs);

// The desktop files that count, given each autostart folder's file names in
// the order of AutostartFolders: a user's file hides the system's file of the
// same name. Each path is the folder, '/' and the name.
std::vector<std::string> VisibleAutostartFiles(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& folders);
