// What logon places say they start: desktop entries, their Exec= words, the
// ExecStart= of user units and Windows Run-key command lines. Whatever the
// text, no result holds a NUL byte the text did not, words come out
// unwrapped as far as they go, hidden entries start nowhere and the desktops
// decide as the entry says; entries, units and command lines written from
// words of the input give those words back.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "text/logon_entry.h"

namespace {

bool HasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

bool AnyHasNul(const std::vector<std::string>& list) {
  for (const std::string& item : list) {
    if (HasNul(item)) return true;
  }
  return false;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The input's bytes, one after the other and again from the start, to make
// the choices of the written entries.
class Choices {
 public:
  explicit Choices(const std::string& input) : input_(input) {}
  unsigned Next() {
    if (input_.empty()) return 0;
    return static_cast<unsigned char>(input_[next_++ % input_.size()]);
  }

 private:
  const std::string& input_;
  std::size_t next_ = 0;
};

// The parts of text between any of the separators, without the bytes of
// drop and without empty parts; at most `most` of them.
std::vector<std::string> Words(std::string_view text, std::string_view separators, std::string_view drop,
                               std::size_t most) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i <= text.size() && words.size() < most; ++i) {
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else if (drop.find(text[i]) == std::string_view::npos) {
      word += text[i];
    }
  }
  return words;
}

// StartsOnDesktop as its description reads.
bool Starts(const DesktopEntry& entry, std::string_view currentDesktops) {
  if (entry.hidden || entry.autostartOff) return false;
  if (currentDesktops.empty()) return true;
  std::vector<std::string> current;
  std::string desktop;
  for (char c : currentDesktops) {
    if (c == ':') {
      current.push_back(desktop);
      desktop.clear();
    } else {
      desktop += c;
    }
  }
  current.push_back(desktop);
  auto named = [&](const std::vector<std::string>& list) {
    for (const std::string& item : list) {
      for (const std::string& name : current) {
        if (item == name) return true;
      }
    }
    return false;
  };
  return (entry.onlyShowIn.empty() || named(entry.onlyShowIn)) && !named(entry.notShowIn);
}

void CheckDesktops(const DesktopEntry& entry, const std::function<std::string()>& detail) {
  std::vector<std::string> desktops = {"", "GNOME", "KDE:XFCE", "::"};
  for (const std::vector<std::string>* list : {&entry.onlyShowIn, &entry.notShowIn}) {
    if (list->empty()) continue;
    desktops.push_back(list->front());
    desktops.push_back("X-Other:" + list->back());
    desktops.push_back(list->front() + ":");
  }
  if (!entry.onlyShowIn.empty() && !entry.notShowIn.empty()) {
    desktops.push_back(entry.onlyShowIn.front() + ":" + entry.notShowIn.front());
  }
  for (const std::string& current : desktops) {
    bool starts = StartsOnDesktop(entry, current);
    Check(starts == Starts(entry, current), "the desktops decide as Hidden, OnlyShowIn and NotShowIn say",
          [&] { return detail() + "\ndesktops: " + Hex(current); });
    DesktopEntry hidden = entry;
    hidden.hidden = true;
    Check(!StartsOnDesktop(hidden, current), "a hidden entry starts on no desktop", detail);
  }
}

// Exec= words: unwrapping what was unwrapped changes nothing, and with at
// most one percent sign in the value (so that no %% can make one) no word
// keeps a field code.
void CheckExecWords(std::string_view exec, const CommandWords& words,
                    const std::function<std::string()>& detail) {
  Check(Unwrapped(words) == words, "Exec= words are unwrapped as far as they go",
        [&] { return detail() + "\nwords: " + Shown(words); });
  std::size_t percents = 0;
  for (char c : exec) percents += c == '%';
  if (percents > 1) return;
  bool fieldCode = false;
  for (const std::string& word : words) {
    for (std::size_t i = 0; i + 1 < word.size(); ++i) {
      fieldCode = fieldCode || (word[i] == '%' && IsLetter(word[i + 1]));
    }
  }
  Check(!fieldCode, "field codes are dropped", [&] { return detail() + "\nwords: " + Shown(words); });
}

void CheckAnyText(const std::string& input) {
  auto detail = [&] { return "input: " + Hex(input); };
  bool nul = HasNul(input);

  DesktopEntry entry = ParseDesktopEntry(input);
  Check(entry.exec.find('\n') == std::string::npos, "Exec= is one line", detail);
  for (const std::vector<std::string>* list : {&entry.onlyShowIn, &entry.notShowIn}) {
    for (const std::string& item : *list) {
      Check(item.find_first_of(";\n") == std::string::npos, "desktop lists are split at ';'", detail);
    }
  }
  if (!nul) {
    Check(!HasNul(entry.exec) && !AnyHasNul(entry.onlyShowIn) && !AnyHasNul(entry.notShowIn),
          "a desktop entry holds no NUL its text did not", detail);
  }
  CheckDesktops(entry, detail);

  for (std::string_view exec : {std::string_view(entry.exec), std::string_view(input)}) {
    CommandWords words = DesktopExecWords(exec);
    if (!nul) Check(!AnyHasNul(words), "Exec= words hold no NUL the value did not", detail);
    CheckExecWords(exec, words, [&] { return detail() + "\nexec: " + Hex(exec); });
  }

  CommandWords unit = UnitExecStartWords(input, "/home/me");
  if (!nul) Check(!AnyHasNul(unit), "ExecStart= words hold no NUL the unit did not", detail);
  Check(Unwrapped(unit) == unit, "ExecStart= words are unwrapped as far as they go", detail);
  if (input.find("[Service]") == std::string::npos) {
    Check(unit.empty(), "only the [Service] section's ExecStart= counts",
          [&] { return detail() + "\nwords: " + Shown(unit); });
  }

  CommandWords windows = WindowsCommandWords(input);
  if (!nul) Check(!AnyHasNul(windows), "command-line words hold no NUL the line did not", detail);
}

// Bytes a written word leaves out: separators, quoting, escapes, field codes
// and what starts a comment line.
constexpr std::string_view kLeftOut = " \t\r\n\"'\\%#;";

void CheckWrittenDesktopEntry(const std::string& input) {
  Choices choose(input);
  std::vector<std::string> words = Words(input, " \t\r\n", kLeftOut, 8);
  // Not a wrapper, so that the words are the command as they stand.
  std::string exec = "/opt/app/run";
  CommandWords expected = {exec};
  const char* const separators[] = {" ", "  ", "\\s", "\\t", "\t"};
  const char codes[] = "fFuUdDnNickvm";
  for (const std::string& word : words) {
    unsigned c = choose.Next();
    if (c % 3 == 0) exec += std::string(separators[c % 5]) + "%" + codes[c % 13];
    c = choose.Next();
    std::string written = word;
    std::string meant = word;
    if (c % 4 == 0) {
      std::size_t at = c % (word.size() + 1);
      written.insert(at, "%%");
      meant.insert(at, "%");
    }
    exec += separators[choose.Next() % 5] + written;
    expected.push_back(meant);
  }
  if (choose.Next() % 2 == 0) exec += " %U";

  CommandWords got = DesktopExecWords(exec);
  Check(got == expected, "Exec= words come back, without field codes and with %% made %",
        [&] { return "exec: " + Hex(exec) + "\ngot: " + Shown(got) + "\nexpected: " + Shown(expected); });

  // The same Exec= in a desktop file, with some desktops named.
  std::vector<std::string> desktops = Words(input, "\n", ";: \t\r", 3);
  std::string file = "[Desktop Entry]\nType=Application\nExec=" + exec + "\n";
  if (desktops.size() >= 2) file += "OnlyShowIn=" + desktops[0] + ";" + desktops[1] + ";\n";
  if (desktops.size() >= 3) file += "NotShowIn=" + desktops[2] + "\n";
  file += "[Desktop Action Other]\nExec=/bin/false\nHidden=true\n";
  DesktopEntry entry = ParseDesktopEntry(file);
  Check(entry.exec == exec, "Exec= is read as written",
        [&] { return "file: " + Hex(file) + "\nexec: " + Hex(entry.exec); });
  Check(!entry.hidden, "keys of other groups count for nothing", [&] { return "file: " + Hex(file); });
  CheckDesktops(entry, [&] { return "file: " + Hex(file); });
  std::vector<std::string> only, notIn;
  if (desktops.size() >= 2) only = {desktops[0], desktops[1]};
  if (desktops.size() >= 3) notIn = {desktops[2]};
  Check(entry.onlyShowIn == only && entry.notShowIn == notIn, "desktop lists are read item by item", [&] {
    return "file: " + Hex(file) + "\nonly: " + Shown(entry.onlyShowIn) + "\nnot: " + Shown(entry.notShowIn);
  });
  for (const char* off : {"Hidden=true\n", "X-GNOME-Autostart-enabled=false\n"}) {
    DesktopEntry switchedOff =
        ParseDesktopEntry("[Desktop Entry]\n" + std::string(off) + "Exec=" + exec + "\n");
    for (std::string_view current : {"", "GNOME", "KDE:XFCE"}) {
      Require(!StartsOnDesktop(switchedOff, current), "a hidden or switched off entry starts nowhere", off);
    }
  }
}

void CheckWrittenUnit(const std::string& input) {
  Choices choose(input);
  std::vector<std::string> words = Words(input, " \t\r\n", kLeftOut, 8);
  std::string prefix;
  for (char c : std::string_view("@-:+!")) {
    if (choose.Next() % 3 == 0) prefix += c;
  }
  std::string command = "/opt/app/run";
  CommandWords expected = {command};
  // The home folder may hold anything: it is put in after the split.
  const std::string& home = input;
  const char* const separators[] = {" ", "\t", " \\\n", "  ", "\\\n  "};
  for (const std::string& word : words) {
    unsigned c = choose.Next();
    std::string written = word;
    std::string meant = word;
    if (c % 3 == 0) {
      std::size_t at = c % (word.size() + 1);
      written.insert(at, c % 2 == 0 ? "%%" : "%h");
      meant.insert(at, c % 2 == 0 ? std::string("%") : home);
    }
    command += separators[choose.Next() % 5] + written;
    expected.push_back(meant);
  }
  if (prefix.find('@') != std::string::npos && expected.size() > 1) expected.erase(expected.begin() + 1);

  std::string unit =
      "[Unit]\nDescription=x\nExecStart=/not/this\n[Service]\nType=exec\n"
      "ExecStart=/opt/cleared a\nExecStart=\nExecStart=" +
      prefix + command + "\nExecStart=/opt/later b\n";
  CommandWords got = UnitExecStartWords(unit, home);
  Check(got == expected, "the ExecStart= that counts comes back word for word, %h and %% put in", [&] {
    return "unit: " + Hex(unit) + "\nhome: " + Hex(home) + "\ngot: " + Shown(got) +
           "\nexpected: " + Shown(expected);
  });
}

void CheckWrittenCommandLine(const std::string& input) {
  // Words in quotation marks come back whole, blanks and all.
  std::vector<std::string> words = Words(input, "\n", std::string_view("\"\\\0", 3), 8);
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "\"" : " \"") + word + "\"";
  CommandWords got = WindowsCommandWords(line);
  Check(got == words, "quoted words come back whole",
        [&] { return "line: " + Hex(line) + "\ngot: " + Shown(got) + "\nexpected: " + Shown(words); });

  // Without quotation marks or control characters, blanks and tabs alone
  // separate the words.
  std::string plain;
  for (char c : input) {
    auto code = static_cast<unsigned char>(c);
    if (c != '"') plain += code < 0x20 && c != '\t' ? ' ' : c;
  }
  std::vector<std::string> expected = Words(plain, " \t", "", plain.size());
  got = WindowsCommandWords(plain);
  Check(got == expected, "blanks and tabs separate unquoted words",
        [&] { return "line: " + Hex(plain) + "\ngot: " + Shown(got) + "\nexpected: " + Shown(expected); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  CheckAnyText(input);
  CheckWrittenDesktopEntry(input);
  CheckWrittenUnit(input);
  CheckWrittenCommandLine(input);
  return 0;
}
