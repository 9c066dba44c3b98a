/*
 * Plans moving the starts found in the logon places into free File slots of the chain file,
 * without writing anything itself. PlanAdoption copies and sorts the starts by Rank, skips those
 * that run the chain and those a slot's From= already names, and turns the rest into slot values
 * through Convert, which gives a reason instead when a start cannot be moved. The values are then
 * read back through ReadChain by WhyNotWritable before a slot is given, so every planned section
 * reads back as planned. Adopted starts take free slots in ascending order and their section text
 * is collected in sectionsText; every refused start goes into leftAlone with its reason.
 */
#include "chain/adopt_plan.h"

#include <algorithm>

#include "chain/check_logon.h"
#include "config/from_place.h"
#include "config/read_chain.h"
#include "text/ascii.h"
#include "text/command_line.h"
#include "text/desktop_switch.h"
#include "text/logon_entry.h"
#include "text/posix_command.h"

namespace {

using Values = std::vector<std::pair<ChainKey, std::string>>;

// A start turned into slot values, or why it cannot be.
struct Conversion {
  // A non-empty why means the start is refused and the other fields are not used; size starts as
  // kAdoptedSize and only shortcuts change it.
  std::string name, cmdS, dir, size = kAdoptedSize;
  std::vector<std::string> arguments;  // POSIX: what CmdS must split into
  std::optional<std::string> former;   // what switching it off replaces
  std::string why;
};

// A Windows command line's program and its parameters as written. A program
// path with blanks and without quotation marks is taken as CreateProcess
// takes it: the shortest part up to a blank that names a file.
void SplitRunCommandLine(std::string_view line, Conversion& out) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  std::string_view rest;
  // A quoted program ends at the next quotation mark; without one the rest of the line is the
  // program and there are no parameters.
  if (line.starts_with('"')) {
    std::size_t close = line.find('"', 1);
    out.name = std::string(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    rest = close == std::string_view::npos ? std::string_view() : line.substr(close + 1);
  } else {
    // end starts at the first blank, so if no longer prefix names a file the program stops there;
    // with no blank at all it is the whole line.
    std::size_t end = line.find_first_of(" \t");
    // Each prefix ending at a blank is tried as a file, also with ".exe"; for "C:\Program
    // Files\App\app.exe -x", "C:\Program" fails, the full path matches, and CmdS is "-x".
    for (std::size_t blank = end; blank != std::string_view::npos; blank = line.find_first_of(" \t", blank + 1)) {
      std::string candidate(line.substr(0, blank));
      if (platform::LookAtPath(candidate).type == platform::PathType::File ||
          platform::LookAtPath(candidate + ".exe").type == platform::PathType::File) {
        end = blank;
        break;
      }
    }
    out.name = std::string(line.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : line.substr(end);
  }
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  // Leading blanks are removed from the parameters; trailing ones stay as written.
  out.cmdS = std::string(rest);
}

// Whether a program is a shell or env, which run a command line of their own
// rather than being the program that starts.
bool IsShellOrEnv(const std::string& program) {
  // With no slash rfind gives npos, and npos + 1 wraps to 0, so the whole program is compared;
  // "/usr/bin/env" gives "env".
  std::string name = program.substr(program.rfind('/') + 1);
  for (const char* wrapper : {"sh", "bash", "dash", "ksh", "zsh", "env"}) {
    if (name == wrapper) return true;
  }
  return false;
}

// The StartupApproved list a Windows start is switched off in.
platform::StartupList ListOf(const platform::LogonStart& start) {
  // Convert only reaches this for Run values and shortcuts, so every non-Run start here is a
  // startup-folder shortcut.
  return start.kind == platform::LogonKind::RunValue ? platform::StartupList::Run
                                                     : platform::StartupList::StartupFolder;
}

Conversion Convert(const platform::LogonStart& start) {
  Conversion out;
  // The systemd and desktop-file cases return inside the switch; only Run values and shortcuts go
  // on to the StartupApproved checks below.
  switch (start.kind) {
    case platform::LogonKind::SystemdUnit:
      out.why = "a systemd user unit: systemd orders its units itself";
      return out;
    case platform::LogonKind::DesktopFile: {
      DesktopEntry entry = ParseDesktopEntry(start.text);
      CommandWords words = DesktopExecArguments(entry.exec);
      // The reasons are tried in this order and the first one found is kept, so a linked
      // Terminal=true entry is reported as a link.
      if (start.link && !start.allUsers) {
        out.why = "a symbolic link: hiding it would change the file it points to";
      } else if (entry.terminal) {
        out.why = "Terminal=true: it runs in a terminal window, which the chain does not open";
      } else if (!entry.onlyShowIn.empty() || !entry.notShowIn.empty()) {
        out.why = "OnlyShowIn= or NotShowIn=: the desktop starts it on some desktops only, the chain would on every one";
      } else if (words.empty() || words[0].empty()) {
        out.why = "no program in Exec=";
      } else if (Unwrapped(words) != words || IsShellOrEnv(words[0])) {
        out.why = "Exec= is a command line for " + words[0] + " to interpret; the chain starts one program with its arguments";
      }
      if (!out.why.empty()) return out;
      out.name = words[0];
      out.arguments.assign(words.begin() + 1, words.end());
      // CmdS is the arguments quoted together; WhyNotWritable later makes sure it splits back into
      // exactly these arguments.
      out.cmdS = QuotedParameters(out.arguments);
      out.dir = entry.path;
      // Only a user's own desktop file records the line that switching it off replaces; an
      // all-users entry keeps former empty.
      if (!start.allUsers) {
        std::optional<HiddenFile> hidden = HideDesktopFile(start.text);
        if (!hidden) {
          out.why = "no [Desktop Entry] group to switch it off in";
          return out;
        }
        out.former = hidden->formerLine;
      }
      return out;
    }
    case platform::LogonKind::RunValue:
      SplitRunCommandLine(start.text, out);
      break;
    case platform::LogonKind::Shortcut:
      out.name = start.command.empty() ? std::string() : start.command[0];
      out.cmdS = start.text;
      out.dir = start.folder;
      // SW_SHOWMAXIMIZED, and the minimized show commands a shortcut can hold.
      out.size = start.showCommand == 3 ? "max"
                 : start.showCommand == 2 || start.showCommand == 6 || start.showCommand == 7 ? "min"
                                                                                            : kAdoptedSize;
      break;
  }
  if (start.allUsers && !platform::MayWriteStartupSwitches(true)) {
    out.why = "a start for all users: switching it off needs an administrator";
    return out;
  }
  platform::StartupSwitch current = platform::ReadStartupSwitch(start.allUsers, ListOf(start), start.name);
  // A value that is present but not binary refuses the start; a binary one is kept as hex in
  // former, and an absent one leaves former empty.
  if (current.present && !current.binary) {
    out.why = "its StartupApproved value is not one Task Manager writes";
  } else if (current.present) {
    out.former = HexOf(current.bytes);
  }
  return out;
}

// A value as a line of the file holds it so that the reader gives it back:
// in quotation marks when the reader would otherwise drop blanks around it
// or a pair of marks around it.
std::string WrittenValue(const std::string& value) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\x1A'; };
  // A value already inside a matching pair of marks is wrapped once more, so "a" in marks is
  // written with a second pair; an empty value is never wrapped.
  bool quoted = value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'');
  bool wrap = !value.empty() && (quoted || blank(value.front()) || blank(value.back()));
  return wrap ? "\"" + value + "\"" : value;
}

// Why values cannot go into the file so that a run reads them back exactly;
// empty when they can.
std::string WhyNotWritable(const Values& values, const std::vector<std::string>* arguments,
                           std::optional<ProfileEncoding> encoding) {
  for (const auto& [key, value] : values) {
    const std::string name(RowOf(key).name);
    // Line breaks, NUL and length over 2047 bytes are refused before the read-back, each named by
    // its key.
    if (value.find_first_of("\r\n") != std::string::npos) return name + " would hold a line break";
    if (value.find('\0') != std::string::npos) return name + " would hold a NUL character";
    if (value.size() > 2047) return name + " would be longer than 2047 bytes";
    if (encoding == ProfileEncoding::Ansi && !platform::AnsiFileBytes(value)) {
      return name + " holds a character that the chain file's code page cannot hold";
    }
  }
  // The values are written as slot 1 and read back through ReadChain; each must come back
  // unchanged, and for desktop files CmdS must split into the same arguments.
  Chain back = ReadChain(PreparedProfileReader(AdoptedSectionText(1, values)), "");
  const ChainEntry& entry = back.slots[0];
  for (const auto& [key, value] : values) {
    if (entry.Value(key) != value) return std::string(RowOf(key).name) + " would not read back as it is";
  }
  if (arguments && entry.arguments != *arguments) return "CmdS would not read back as the same arguments";
  return {};
}

// The order starts are adopted in (see PlanAdoption).
int Rank(const platform::LogonStart& start) {
  switch (start.kind) {
    // User Run values 0, user shortcuts 1, all-users Run values 2, all-users shortcuts 3, desktop
    // files 4 and anything else 5.
    case platform::LogonKind::RunValue: return start.allUsers ? 2 : 0;
    case platform::LogonKind::Shortcut: return start.allUsers ? 3 : 1;
    case platform::LogonKind::DesktopFile: return 4;  // read in their order already
    case platform::LogonKind::SystemdUnit: break;
  }
  return 5;
}

}  // namespace

// Gives the first value stored under the key, or an empty string when there is none.
std::string AdoptedStart::Value(ChainKey key) const {
  for (const auto& [k, value] : values) {
    if (k == key) return value;
  }
  return {};
}

std::string AdoptedSectionText(int slot, const std::vector<std::pair<ChainKey, std::string>>& values) {
  // The section begins with a line break so that it starts on its own line when appended after
  // other text.
  std::string text = "\n[File" + std::to_string(slot) + "]\n";
  for (const auto& [key, value] : values) text += std::string(RowOf(key).name) + "=" + WrittenValue(value) + "\n";
  return text;
}

AdoptPlan PlanAdoption(const std::optional<Chain>& chain, std::optional<ProfileEncoding> encoding,
                       const platform::LogonPlaces& places) {
  AdoptPlan plan;
  std::vector<platform::LogonStart> starts = places.starts;
  // stable_sort keeps the found order inside a rank; only shortcuts are ordered further, by their
  // names lowered to ASCII.
  std::stable_sort(starts.begin(), starts.end(), [](const platform::LogonStart& a, const platform::LogonStart& b) {
    if (Rank(a) != Rank(b)) return Rank(a) < Rank(b);
    return a.kind == platform::LogonKind::Shortcut && AsciiLowered(a.name) < AsciiLowered(b.name);
  });
  std::vector<int> freeSlots;
  for (int slot = 1; slot <= kChainSlots; ++slot) {
    // A slot is free when there is no chain at all or its section line is 0.
    if (!chain || chain->slots[slot - 1].sectionLine == 0) freeSlots.push_back(slot);
  }
  std::size_t nextFree = 0;
  for (const platform::LogonStart& start : starts) {
    // These starts are skipped without a leftAlone entry.
    if (RunsOrdovan(start.command)) continue;  // the chain's own start, or another chain's
    int adoptedBefore = 0;
    if (chain) {
      for (const ChainEntry& entry : chain->slots) {
        // When several slots name the same place, the last one is reported.
        if (!entry.Value(ChainKey::From).empty() && ParseFrom(entry.Value(ChainKey::From)).place == start.place) {
          adoptedBefore = entry.number;
        }
      }
    }
    if (adoptedBefore != 0) {
      plan.leftAlone.push_back({start.place, "already moved into slot " + std::to_string(adoptedBefore) +
                                                 ", and switched on again here: it starts twice"});
      continue;
    }
    Conversion conversion = Convert(start);
    if (!conversion.why.empty()) {
      plan.leftAlone.push_back({start.place, conversion.why});
      continue;
    }
    // The lines are written in this order: Name, CmdS and Dir only when not empty, then Size,
    // Skip, Until, Time and From.
    Values values = {{ChainKey::Name, conversion.name}};
    if (!conversion.cmdS.empty()) values.emplace_back(ChainKey::CmdS, conversion.cmdS);
    if (!conversion.dir.empty()) values.emplace_back(ChainKey::Dir, conversion.dir);
    values.emplace_back(ChainKey::Size, conversion.size);
    values.emplace_back(ChainKey::Skip, std::string(kSkipRunning));
    values.emplace_back(ChainKey::Until, kAdoptedUntil);
    values.emplace_back(ChainKey::Time, kAdoptedTime);
    values.emplace_back(ChainKey::From, FromText({start.place, conversion.former}));
    bool posixWords = start.kind == platform::LogonKind::DesktopFile;
    if (std::string why = WhyNotWritable(values, posixWords ? &conversion.arguments : nullptr, encoding);
        !why.empty()) {
      plan.leftAlone.push_back({start.place, why});
      continue;
    }
    // Slots run out only after the read-back, so a start that cannot be written keeps its own
    // reason even when no slot is free.
    if (nextFree == freeSlots.size()) {
      plan.leftAlone.push_back({start.place, "no free slot: File1 to File11 are all in the file"});
      continue;
    }
    int slot = freeSlots[nextFree++];
    plan.sectionsText += AdoptedSectionText(slot, values);
    plan.adopted.push_back({start, slot, std::move(values)});
  }
  return plan;
}
