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

// A unit file's text with each line that ends in a backslash joined to the
// next, as systemd reads it: the backslash becomes a blank, and comment lines
// among the continued ones are left out. Two backslashes at a line's end are
// an escaped one, which continues nothing.
std::string JoinedUnitLines(std::string_view text) {
  std::string joined;
  bool continued = false;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view content = TrimBlanks(line);
    if (continued && !content.empty() && (content.front() == '#' || content.front() == ';')) continue;
    std::size_t backslashes = 0;
    while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\') ++backslashes;
    continued = backslashes % 2 == 1;
    if (continued) {
      joined.append(line.substr(0, line.size() - 1));
      joined += ' ';
    } else {
      joined.append(line);
      joined += '\n';
    }
  }
  return joined;
}

// The last element of a path.
std::string_view FileNameOf(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Whether a word is NAME=VALUE with NAME a shell variable name.
bool IsAssignment(std::string_view word) {
  std::size_t equals = word.find('=');
  if (equals == 0 || equals == std::string_view::npos) return false;
  for (std::size_t i = 0; i < equals; ++i) {
    char c = word[i];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

// The words of a shell script that is one plain command, as they stand in
// it (quotes and all), each split by SplitParameters later; false when the
// shell would do more than run one program with fixed words: a separator,
// a pipe, a substitution, an expansion, a wildcard, a comment, a keyword or
// an input redirection. Output redirections at the end (>FILE, >>FILE,
// 2>FILE, 2>&1, >&2) are left out.
bool PlainCommandWords(std::string_view script, std::vector<std::string>& rawWords) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // Bytes that end a word and stand for themselves to the shell.
  const std::string_view operators = ";&|()<>";
  // Bytes that the shell expands or interprets anywhere in a word.
  const std::string_view special = "$`*?[{}";
  std::size_t i = 0;
  const std::size_t n = script.size();
  bool redirected = false;  // only redirections may follow the first one
  // Reads the word that starts at i into word; false on a construct.
  auto readWord = [&](std::string& word) {
    const std::size_t start = i;
    if (script[i] == '~' || script[i] == '#') return false;
    while (i < n && !blank(script[i]) && script[i] != '\n' &&
           operators.find(script[i]) == std::string_view::npos) {
      char c = script[i];
      if (special.find(c) != std::string_view::npos) return false;
      if (c == '\\') {
        i += 2;
      } else if (c == '\'') {
        std::size_t close = script.find('\'', i + 1);
        if (close == std::string_view::npos) return false;
        i = close + 1;
      } else if (c == '"') {
        for (++i; i < n && script[i] != '"'; ++i) {
          if (script[i] == '$' || script[i] == '`') return false;
          if (script[i] == '\\') ++i;
        }
        if (i >= n) return false;
        ++i;
      } else {
        ++i;
      }
    }
    i = std::min(i, n);
    word.assign(script.substr(start, i - start));
    return true;
  };
  while (i < n) {
    if (blank(script[i])) {
      ++i;
      continue;
    }
    if (script[i] == '\\' && i + 1 < n && script[i + 1] == '\n') {
      i += 2;  // a continued line
      continue;
    }
    if (script[i] == '\n') return false;
    // An output redirection: [digits]> or >>, then &digits or a target word.
    std::size_t digits = i;
    while (digits < n && digit(script[digits])) ++digits;
    if (digits < n && script[digits] == '>') {
      i = digits + 1;
      if (i < n && script[i] == '>') ++i;
      if (i < n && script[i] == '&') {
        std::size_t target = ++i;
        while (i < n && digit(script[i])) ++i;
        if (i == target || (i < n && !blank(script[i]))) return false;
      } else {
        while (i < n && blank(script[i])) ++i;
        std::string target;
        if (i >= n || operators.find(script[i]) != std::string_view::npos || script[i] == '\n' ||
            !readWord(target)) {
          return false;
        }
      }
      redirected = true;
      continue;
    }
    if (operators.find(script[i]) != std::string_view::npos || redirected) return false;
    std::string word;
    if (!readWord(word)) return false;
    rawWords.push_back(std::move(word));
  }
  return true;
}

// The command of sh -c SCRIPT when SCRIPT is one plain command; empty when
// it is not.
CommandWords ShellCommand(const CommandWords& words) {
  // The shell's options come first; one of them is c, and the first word
  // that is no option is the script. Options that take a value (-o, -O) and
  // long ones other than bash's few are not followed.
  bool command = false;
  std::size_t i = 1;
  for (; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--login" || word == "--noprofile" || word == "--norc") continue;
    if (word == "--") {
      ++i;
      break;
    }
    if (word.size() < 2 || (word[0] != '-' && word[0] != '+')) break;
    for (std::size_t j = 1; j < word.size(); ++j) {
      char c = word[j];
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) || c == 'o' || c == 'O') return {};
      if (c == 'c' && word[0] == '-') command = true;
    }
  }
  if (!command || i >= words.size()) return {};
  std::vector<std::string> rawWords;
  if (!PlainCommandWords(words[i], rawWords)) return {};
  std::size_t first = 0;
  while (first < rawWords.size() && IsAssignment(rawWords[first])) ++first;
  if (first < rawWords.size() && rawWords[first] == "exec") {
    ++first;
    if (first < rawWords.size() && rawWords[first] == "--") ++first;
    if (first < rawWords.size() && rawWords[first].starts_with('-')) return {};  // exec -a NAME and such
  }
  if (first >= rawWords.size()) return {};
  static const char* const kKeywords[] = {"if",   "then", "else", "elif",     "fi",   "do",   "done",
                                          "case", "esac", "for",  "while",    "until", "in",  "select",
                                          "time", "!",    "[[",   "function", "coproc"};
  for (const char* keyword : kKeywords) {
    if (rawWords[first] == keyword) return {};
  }
  CommandWords unwrapped;
  for (std::size_t w = first; w < rawWords.size(); ++w) {
    std::vector<std::string> split = SplitParameters(rawWords[w]);
    unwrapped.push_back(split.empty() ? std::string() : split.front());
  }
  if (unwrapped.front().empty()) return {};  // '' names no program
  return unwrapped;
}

// The command that env runs; empty when its options are not all known.
CommandWords EnvCommand(const CommandWords& words) {
  std::size_t i = 1;
  for (; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") {
      ++i;
      break;
    }
    if (word == "-" || word == "-i" || word == "--ignore-environment" || word == "-0" || word == "--null" ||
        word == "-v" || word == "--debug") {
      continue;
    }
    if (word == "-u" || word == "--unset" || word == "-C" || word == "--chdir") {
      ++i;  // and its value
      continue;
    }
    if (word.starts_with("-u") || word.starts_with("-C") || word.starts_with("--unset=") ||
        word.starts_with("--chdir=")) {
      continue;
    }
    if (word.starts_with('-')) return {};  // -S and others that change what runs
    break;
  }
  // env takes every word with a '=' before the program for an assignment.
  while (i < words.size() && words[i].find('=') != std::string::npos) ++i;
  if (i >= words.size()) return {};
  return CommandWords(words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
}

}  // namespace

CommandWords Unwrapped(CommandWords words) {
  static const char* const kShells[] = {"sh", "bash", "dash", "ksh", "zsh"};
  for (;;) {
    if (words.empty()) return words;
    std::string_view program = FileNameOf(words[0]);
    CommandWords inner;
    if (program == "env") inner = EnvCommand(words);
    for (const char* shell : kShells) {
      if (program == shell) inner = ShellCommand(words);
    }
    if (inner.empty()) return words;
    words = std::move(inner);
  }
}

int ShortcutShowCommand(std::string_view head) {
  // HeaderSize 0x4C and the class of shell links, then the show command at
  // offset 60, little-endian.
  static constexpr std::string_view kStart("\x4C\0\0\0\x01\x14\x02\0\0\0\0\0\xC0\0\0\0\0\0\0\x46", 20);
  if (head.size() < 76 || head.substr(0, 20) != kStart) return 0;
  auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(head[i])); };
  return static_cast<int>(byte(60) | byte(61) << 8 | byte(62) << 16 | byte(63) << 24);
}

bool StartupApprovedOff(std::string_view value) {
  return !value.empty() && (static_cast<unsigned char>(value[0]) & 1) != 0;
}

DesktopEntry ParseDesktopEntry(std::string_view text) {
  DesktopEntry entry;
  ForEachKey(text, "Desktop Entry", [&](std::string_view key, std::string_view value) {
    if (key == "Exec") entry.exec = value;
    // Booleans as GLib reads them, which the desktops that start entries use.
    if (key == "Hidden") entry.hidden = value == "true" || value == "1";
    if (key == "X-GNOME-Autostart-enabled") entry.autostartOff = value == "false" || value == "0";
    if (key == "OnlyShowIn") entry.onlyShowIn = ItemsOf(value);
    if (key == "NotShowIn") entry.notShowIn = ItemsOf(value);
    if (key == "Path") entry.path = value;
    if (key == "Terminal") entry.terminal = value == "true" || value == "1";
  });
  return entry;
}

bool StartsOnDesktop(const DesktopEntry& entry, std::string_view currentDesktops) {
  if (entry.hidden || entry.autostartOff) return false;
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

CommandWords DesktopExecWords(std::string_view exec) { return Unwrapped(DesktopExecArguments(exec)); }

CommandWords DesktopExecArguments(std::string_view exec) {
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
  ForEachKey(JoinedUnitLines(unitText), "Service", [&](std::string_view key, std::string_view value) {
    if (key != "ExecStart") return;
    if (value.empty()) {
      found = false;  // an empty ExecStart= clears the commands before it
    } else if (!found) {
      execStart = value;
      found = true;
    }
  });
  if (!found) return {};
  std::string_view command = execStart;
  bool ownName = false;
  while (!command.empty() && std::string_view("@-:+!").find(command.front()) != std::string_view::npos) {
    ownName = ownName || command.front() == '@';
    command.remove_prefix(1);
  }
  CommandWords words = WithoutFieldCodes(SplitParameters(std::string(command)), home);
  if (ownName && words.size() > 1) words.erase(words.begin() + 1);
  return Unwrapped(std::move(words));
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

std::string DesktopExecValue(const CommandWords& words) {
  std::string value;
  for (const std::string& word : words) {
    if (!value.empty()) value += ' ';
    value += '"';
    for (char c : word) {
      // An escape before it, and a backslash twice over, for the string.
      if (c == '"' || c == '`' || c == '$') value += "\\\\";
      if (c == '\\') value += "\\\\\\";
      if (c == '%') value += '%';
      value += c;
    }
    value += '"';
  }
  return value;
}
