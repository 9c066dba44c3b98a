/*
 * Makes the changes outside the chain file that adopting and restoring need: switching a logon
 * start off and on in its place, and adding or removing the chain's own logon start. Places travel
 * as the text --check shows, and PlaceOf parses that text back into kind, scope and name. A user's
 * desktop file is rewritten with a Hidden line, and a system-wide one is hidden by a user file of
 * the same name. Run values and shortcuts get a state value through WriteStartupSwitch. SwitchOn
 * relies on what From= recorded at adoption, the former Hidden line or the former value in hex.
 * Each function returns the empty text on success, otherwise mostly "path: why".
 */
#include "chain/logon_switch.h"

#include "platform/platform.h"
#include "text/ascii.h"
#include "text/command_line.h"
#include "text/desktop_switch.h"
#include "text/logon_entry.h"

namespace {

// Places under the Run keys are named "KEY: value name", the per-user key first, then the
// all-users one.
constexpr std::string_view kRunKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr std::string_view kRunKeyAllUsers = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The separators of a path on this build.
constexpr const char* kSeparators = kWindowsBuild ? "\\/" : "/";

// A place as --check names it, taken apart.
struct Place {
  platform::LogonKind kind = platform::LogonKind::DesktopFile;
  bool allUsers = false;
  std::string name;  // the Run value's name, or the file's
  // Stays false unless the text parses as a logon place of this build.
  bool known = false;
};

bool SameFolder(const std::string& a, const std::string& b) {
  auto trimmed = [](std::string path) {
    // Trailing separators are dropped, but one character is kept, so "/" stays "/" and "/a/b/"
    // equals "/a/b"; Windows also ignores case.
    while (path.size() > 1 && std::string_view(kSeparators).find(path.back()) != std::string_view::npos) {
      path.pop_back();
    }
    return kWindowsBuild ? AsciiLowered(path) : path;
  };
  return trimmed(a) == trimmed(b);
}

Place PlaceOf(const std::string& place) {
  Place out;
  for (std::string_view key : {kRunKey, kRunKeyAllUsers}) {
    std::string prefix = std::string(key) + ": ";
    // The key is matched without case and must be followed by a non-empty name: "hkcu\...\run:
    // Tool" gives a per-user RunValue named "Tool".
    if (place.size() > prefix.size() && AsciiLowered(place.substr(0, prefix.size())) == AsciiLowered(prefix)) {
      // A Run value is a known place only on the Windows build.
      out = {platform::LogonKind::RunValue, key == kRunKeyAllUsers, place.substr(prefix.size()), kWindowsBuild};
      return out;
    }
  }
  ProgramLocation location = SplitAfterLastSeparator(place, kSeparators);
  std::string suffix = kWindowsBuild ? ".lnk" : ".desktop";
  std::string lowered = kWindowsBuild ? AsciiLowered(location.fileName) : location.fileName;
  // Without a directory or the build's suffix, out stays the default with known false.
  if (location.directory.empty() || !lowered.ends_with(suffix)) return out;
  out.kind = kWindowsBuild ? platform::LogonKind::Shortcut : platform::LogonKind::DesktopFile;
  // Any folder other than the user's autostart folder counts as system-wide.
  out.allUsers = !SameFolder(location.directory, platform::UserAutostartFolder());
  out.name = location.fileName;
  out.known = true;
  return out;
}

platform::StartupList ListOf(platform::LogonKind kind) {
  return kind == platform::LogonKind::RunValue ? platform::StartupList::Run : platform::StartupList::StartupFolder;
}

// The user's file that hides a system-wide autostart file of that name.
std::string HidingFile(const std::string& name) { return platform::UserAutostartFolder() + "/" + name; }

// A missing file gets its own words; any other read failure gives the system's reason.
std::string WhyNotRead(const platform::FileBytes& file) { return file.missing ? "no such file" : file.reason; }

}  // namespace

std::string SwitchOff(const AdoptedStart& adopted) {
  const platform::LogonStart& start = adopted.start;
  switch (start.kind) {
    case platform::LogonKind::DesktopFile: {
      // A system-wide file is left untouched; a user file of the same name is written to hide it.
      if (start.allUsers) {
        std::string folder = platform::UserAutostartFolder();
        if (std::string why = platform::MakeFolders(folder); !why.empty()) return folder + ": " + why;
        std::string path = HidingFile(start.name);
        // An existing user file of that name is never overwritten.
        if (!platform::ReadFileBytes(path).missing) return path + ": there is a file of that name already";
        std::string why = platform::ReplaceFileBytes(path, std::string(kHidingDesktopFile));
        return why.empty() ? why : path + ": " + why;
      }
      // The file as it is now, which may have changed since it was read.
      platform::FileBytes file = platform::ReadFileBytes(start.place);
      if (!file.read) return start.place + ": " + WhyNotRead(file);
      std::optional<HiddenFile> hidden = HideDesktopFile(file.bytes);
      FromValue from = ParseFrom(adopted.Value(ChainKey::From));
      // The Hidden line the file has now must be the one From= recorded at adoption, so a file
      // edited in between is left alone.
      if (!hidden || hidden->formerLine != from.former) return start.place + ": changed while it was being adopted";
      std::string why = platform::ReplaceFileBytes(start.place, hidden->text);
      return why.empty() ? why : start.place + ": " + why;
    }
    case platform::LogonKind::RunValue:
    case platform::LogonKind::Shortcut: {
      // The state byte 3 (off), three zero bytes, and when it was switched off.
      std::uint64_t time = platform::SystemFileTime();
      std::string value("\x03\0\0\0", 4);
      // The 64-bit time is appended least significant byte first, making 12 bytes in all.
      for (int i = 0; i < 8; ++i) value += static_cast<char>(time >> (8 * i) & 0xFF);
      return platform::WriteStartupSwitch(start.allUsers, ListOf(start.kind), start.name, value);
    }
    // Breaks to the message after the switch.
    case platform::LogonKind::SystemdUnit: break;
  }
  return "a systemd unit is not switched off here";
}

std::string SwitchOn(const FromValue& from) {
  // The place is parsed back from the text From= recorded.
  Place place = PlaceOf(from.place);
  if (!place.known) return from.place + ": not a logon place of this system";
  switch (place.kind) {
    case platform::LogonKind::DesktopFile: {
      if (place.allUsers) {
        std::string path = HidingFile(place.name);
        platform::FileBytes file = platform::ReadFileBytes(path);
        // A hiding file that is already gone leaves the system-wide file showing, which counts as
        // success.
        if (file.missing) return {};  // nothing hides it any more
        if (!file.read) return path + ": " + file.reason;
        // Only the exact text SwitchOff writes is removed, so a user's own edits survive.
        if (file.bytes != kHidingDesktopFile) return path + ": changed since ordovan --adopt made it; left as it is";
        std::string why = platform::RemoveFile(path);
        return why.empty() ? why : path + ": " + why;
      }
      platform::FileBytes file = platform::ReadFileBytes(from.place);
      if (!file.read) return from.place + ": " + WhyNotRead(file);
      // Puts back the recorded former line, and gives nothing when the Hidden line is no longer
      // the one adoption wrote.
      std::optional<std::string> shown = UnhideDesktopFile(file.bytes, from.former);
      if (!shown) return from.place + ": its Hidden line is no longer the one ordovan --adopt wrote; left as it is";
      std::string why = platform::ReplaceFileBytes(from.place, *shown);
      return why.empty() ? why : from.place + ": " + why;
    }
    case platform::LogonKind::RunValue:
    case platform::LogonKind::Shortcut: {
      std::optional<std::string> former;
      // A recorded former value is decoded from hex and written back; with none,
      // WriteStartupSwitch is given no value.
      if (from.former) {
        former = BytesOfHex(*from.former);
        if (!former) return from.place + ": the former value in From= is no run of hexadecimal digits";
      }
      return platform::WriteStartupSwitch(place.allUsers, ListOf(place.kind), place.name, former);
    }
    case platform::LogonKind::SystemdUnit: break;
  }
  return from.place + ": not a logon place of this system";
}

std::string AddChainLogonStart(const std::string& configPath, std::string& place) {
  ProgramLocation program = platform::LocateProgram();
  const std::string programPath = program.directory + program.fileName;
  if (kWindowsBuild) {
    const std::string commandLine = "\"" + programPath + "\" \"" + configPath + "\"";
    std::string name = "Ordovan";
    // The first free value name wins: "Ordovan", then "Ordovan 2", "Ordovan 3" and so on; place
    // names it even if the write then fails.
    for (int number = 2; platform::ReadUserRunValue(name); ++number) name = "Ordovan " + std::to_string(number);
    place = std::string(kRunKey) + ": " + name;
    return platform::WriteUserRunValue(name, commandLine);
  }
  std::string folder = platform::UserAutostartFolder();
  // An empty autostart folder means no home folder was found.
  if (folder.empty()) return "no home folder to find the autostart folder in";
  if (std::string why = platform::MakeFolders(folder); !why.empty()) return folder + ": " + why;
  place = folder + "/ordovan.desktop";
  // The first free file wins: ordovan.desktop, then ordovan-2.desktop, ordovan-3.desktop and so
  // on.
  for (int number = 2; !platform::ReadFileBytes(place).missing; ++number) {
    place = folder + "/ordovan-" + std::to_string(number) + ".desktop";
  }
  const std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Ordovan\n"
      "Comment=Start the programs and documents of the Ordovan chain, one after another\n"
      "Exec=" + DesktopExecValue({programPath, configPath}) + "\n"
      "Terminal=false\n"
      "NoDisplay=true\n"
      "X-GNOME-Autostart-enabled=true\n";
  std::string why = platform::ReplaceFileBytes(place, text);
  return why.empty() ? why : place + ": " + why;
}

std::string RemoveChainLogonStart(const std::string& place) {
  Place where = PlaceOf(place);
  // Only a per-user Run value or a user autostart file, the kinds AddChainLogonStart makes, is
  // removed; any other place is refused.
  if (where.known && where.kind == platform::LogonKind::RunValue && !where.allUsers) {
    return platform::WriteUserRunValue(where.name, std::nullopt);
  }
  if (where.known && where.kind == platform::LogonKind::DesktopFile && !where.allUsers) {
    // A file that is already gone counts as removed.
    if (platform::ReadFileBytes(place).missing) return {};
    std::string why = platform::RemoveFile(place);
    return why.empty() ? why : place + ": " + why;
  }
  return place + ": not a logon start that ordovan --adopt makes";
}
