// Switching an XDG autostart file off and on again through its Hidden key,
// the way desktop settings tools do it, changing one line and keeping every
// other byte of the file. Pure: no system calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// A desktop file switched off, and the line its Hidden key had before: the
// last Hidden line of the [Desktop Entry] group is made "Hidden=true", or,
// when the group has none, a "Hidden=true" line is added right after the
// group's header.
struct HiddenFile {
  std::string text;
  std::optional<std::string> formerLine;  // the Hidden line replaced, as written
};

// Empty when the file has no [Desktop Entry] group.
std::optional<HiddenFile> HideDesktopFile(std::string_view text);

// The file switched on again exactly as before: the last Hidden line of the
// group, which must read "Hidden=true", gets its former line back or, without
// one, goes with its line end. Empty when the file no longer holds that line.
std::optional<std::string> UnhideDesktopFile(std::string_view text,
                                             const std::optional<std::string>& formerLine);

// A user's file that hides the system's file of the same name: the group and
// its Hidden key only.
inline constexpr std::string_view kHidingDesktopFile = "[Desktop Entry]\nHidden=true\n";
