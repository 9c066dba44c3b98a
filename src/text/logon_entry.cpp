#include "text/logon_entry.h"

#include <algorithm>

#include "text/ascii.h"
#include "text/command_line.h"
#include "text/posix_command.h"
#include "text/split.h"

namespace {

// The items of a ';'-separated list such as OnlyShowIn=, without empty ones.
std::vector<std::string> ItemsOf(std::string_view value) {
  std::vector<std::string> items;
  for (std::string& item : SplitList(value, ';')) {
    if (!item.empty()) items.push_back(std::move(item));
  }
  return items;
}

// Calls take(key, value) for each "key=value" line of the group [name].
template <class Take>
void ForEachKey(std::string_view text, std::string_view group, Take take) {
  bool inGroup = false;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = TrimBlanks(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      inGroup = line == "[" + std::string(group) + "]";
      continue;
    }
    std::size_t equals = line.find('=');
    if (!inGroup || equals == std::string_view::npos) continue;
    take(TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1)));
  }
}

// Drops words that are field codes, and makes %% a %.
CommandWords WithoutFieldCodes(const std::vector<std::string>& words, std::string_view home) {
  CommandWords out;
  for (const std::string& word : words) {
    if (word.size() == 2 && word[0] == '%' && word[1] != '%') continue;
    std::string plain;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (word[i] == '%' && i + 1 < word.size()) {
        char code = word[++i];
        if (code == '%') plain += '%';
        if (code == 'h') plain += home;
        continue;
      }
      plain += word[i];
    }
    out.push_back(plain);
  }
  return out;
}

}  // namespace

DesktopEntry ParseDesktopEntry(std::string_view text) {
  DesktopEntry entry;
  ForEachKey(text, "Desktop Entry", [&](std::string_view key, std::string_view value) {
    if (key == "Exec") entry.exec = value;
    if (key == "Hidden") entry.hidden = value == "true";
    if (key == "OnlyShowIn") entry.onlyShowIn = ItemsOf(value);
    if (key == "NotShowIn") entry.notShowIn = ItemsOf(value);
  });
  return entry;
}

bool StartsOnDesktop(const DesktopEntry& entry, std::string_view currentDesktops) {
  if (entry.hidden) return false;
  if (currentDesktops.empty()) return true;
  std::vector<std::string> current;
  for (std::string_view rest = currentDesktops; !rest.empty();) {
    std::size_t end = rest.find(':');
    current.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  auto named = [&](const std::vector<std::string>& list) {
    for (const std::string& desktop : current) {
      for (const std::string& item : list) {
        if (item == desktop) return true;
      }
    }
    return false;
  };
  if (!entry.onlyShowIn.empty() && !named(entry.onlyShowIn)) return false;
  return !named(entry.notShowIn);
}

CommandWords DesktopExecWords(std::string_view exec) {
  // The value is a string first: its escapes are undone before the quoting
  // of arguments is read.
  std::string value;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] == '\\' && i + 1 < exec.size()) {
      char next = exec[++i];
      switch (next) {
        case 's': value += ' '; break;
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case 'r': value += '\r'; break;
        case '\\': value += '\\'; break;
        default: value += '\\'; value += next;
      }
      continue;
    }
    value += exec[i];
  }
  return WithoutFieldCodes(SplitParameters(value), "");
}

CommandWords UnitExecStartWords(std::string_view unitText, std::string_view home) {
  std::string execStart;
  bool found = false;
  ForEachKey(unitText, "Service", [&](std::string_view key, std::string_view value) {
    if (key == "ExecStart" && !found && !value.empty()) {
      execStart = value;
      found = true;
    }
  });
  std::string_view command = execStart;
  while (!command.empty() && std::string_view("@-:+!").find(command.front()) != std::string_view::npos) {
    command.remove_prefix(1);
  }
  return WithoutFieldCodes(SplitParameters(std::string(command)), home);
}

CommandWords WindowsCommandWords(std::string_view commandLine) { return CommandLineItems(commandLine); }

std::string UserConfigFolder(std::string_view home, std::string_view configHome) {
  return configHome.empty() ? std::string(home) + "/.config" : std::string(configHome);
}

std::vector<std::string> AutostartFolders(std::string_view userConfigFolder, std::string_view configDirs) {
  std::vector<std::string> folders = {std::string(userConfigFolder) + "/autostart"};
  for (const std::string& dir : SplitList(configDirs.empty() ? "/etc/xdg" : configDirs, ':')) {
    if (!dir.empty()) folders.push_back(dir + "/autostart");
  }
  return folders;
}

std::vector<std::string> VisibleAutostartFiles(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& folders) {
  std::vector<std::string> seen, files;
  for (const auto& [folder, names] : folders) {
    for (const std::string& name : names) {
      if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
      seen.push_back(name);
      files.push_back(folder + "/" + name);
    }
  }
  return files;
}
