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
  std::vector<std::string> onlyShowIn;    // OnlyShowIn=, split at ';'
  std::vector<std::string> notShowIn;     // NotShowIn=, split at ';'
};

DesktopEntry ParseDesktopEntry(std::string_view text);

// Whether a desktop session started an entry at logon: not Hidden, and not
// ruled out by OnlyShowIn or NotShowIn for the desktops named in
// XDG_CURRENT_DESKTOP (colon-separated; when it is empty, the desktop is
// unknown and only Hidden counts).
bool StartsOnDesktop(const DesktopEntry& entry, std::string_view currentDesktops);

// The words of an Exec= value: the string escapes (\s \n \t \r \\) undone,
// then split into arguments by the quoting rules of desktop files; the field
// codes (%f, %U, ...) dropped and %% made %.
CommandWords DesktopExecWords(std::string_view exec);

// The words of the first ExecStart= of a unit's [Service] section: its
// prefixes (@ - : + !) dropped, split by the unit file's quoting, %h made the
// home folder and %% made %.
CommandWords UnitExecStartWords(std::string_view unitText, std::string_view home);

// The words of a Windows command line (a Run-key value), split as a program's
// start-up code splits its own; the first is the program.
CommandWords WindowsCommandWords(std::string_view commandLine);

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
