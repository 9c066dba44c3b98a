// Expand=yes: $NAME and %NAME% in texts, arguments and Windows command lines,
// with variables taken from the input. The input is a text and then
// definitions, each after a 0x1F byte: NAME=VALUE (a definition without '='
// sets NAME to the empty text). Values hold any byte: blanks, tabs, quotation
// marks, backslashes, percent and dollar signs.
//
// Three lookups are tried: one that knows no variable, one that knows the
// defined ones, and one that knows every name (a name not defined takes the
// value of one of the definitions).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "text/command_line.h"
#include "text/expand_variables.h"
#include "text/posix_command.h"

namespace {

constexpr char kSeparator = '\x1F';

struct Variables {
  std::string text;
  std::vector<std::pair<std::string, std::string>> definitions;  // in order; the first of a name counts
};

Variables Read(std::string_view input) {
  Variables variables;
  std::size_t end = input.find(kSeparator);
  variables.text = input.substr(0, end);
  while (end != std::string_view::npos) {
    std::size_t start = end + 1;
    end = input.find(kSeparator, start);
    std::string_view field = input.substr(start, end == std::string_view::npos ? end : end - start);
    std::size_t equals = field.find('=');
    std::string name(field.substr(0, equals));
    std::string value(equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1));
    variables.definitions.emplace_back(std::move(name), std::move(value));
  }
  return variables;
}

// The variables of an input as a lookup, which counts its calls when given
// a counter. Knowing every name with no definition at all, it gives values
// with a blank, which a command line must quote.
struct Lookup {
  std::map<std::string, std::string> defined;
  std::vector<std::string> values;  // every defined value, for names not defined
  bool everyName = false;
  int* calls = nullptr;

  std::optional<std::string> operator()(const std::string& name) const {
    if (calls != nullptr) ++*calls;
    auto found = defined.find(name);
    if (found != defined.end()) return found->second;
    if (!everyName) return std::nullopt;
    if (values.empty()) return "set " + name;
    std::size_t hash = 0;
    for (char c : name) hash = hash * 31 + static_cast<unsigned char>(c);
    return values[hash % values.size()];
  }
};

Lookup MakeLookup(const Variables& variables, bool everyName, int* calls = nullptr) {
  Lookup lookup;
  for (const auto& [name, value] : variables.definitions) {
    lookup.defined.emplace(name, value);  // keeps the first of a name
    lookup.values.push_back(value);
  }
  lookup.everyName = everyName;
  lookup.calls = calls;
  return lookup;
}

bool NameStart(char c) { return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool NamePart(char c) { return NameStart(c) || (c >= '0' && c <= '9'); }

bool IsDollarName(const std::string& name) {
  return !name.empty() && NameStart(name[0]) && std::all_of(name.begin(), name.end(), NamePart);
}

bool NoDuplicates(std::vector<std::string> list) {
  std::sort(list.begin(), list.end());
  return std::adjacent_find(list.begin(), list.end()) == list.end();
}

std::size_t Count(std::string_view text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

std::string Without(std::string_view text, std::string_view drop) {
  std::string out;
  for (char c : text) {
    if (drop.find(c) == std::string_view::npos) out += c;
  }
  return out;
}

// The names between percent signs, read from the left as the system pairs
// them: every pair, set or not, is passed over whole.
std::vector<std::string> PercentNames(std::string_view text) {
  std::vector<std::string> names;
  for (std::size_t i = 0;;) {
    std::size_t open = text.find('%', i);
    if (open == std::string_view::npos) break;
    std::size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    names.emplace_back(text.substr(open + 1, close - open - 1));
    i = close + 1;
  }
  return names;
}

void CheckDollar(const Variables& variables) {
  const std::string& text = variables.text;
  Expanded unknown = ExpandDollarVariables(text, MakeLookup({}, false));
  Check(unknown.text == text, "$: no variable known leaves the text as it is", [&] { return Hex(text); });
  Check(NoDuplicates(unknown.unset), "$: each name not set is listed once",
        [&] { return Shown(unknown.unset); });
  for (const std::string& name : unknown.unset) {
    bool written = IsDollarName(name) && (text.find("$" + name) != std::string::npos ||
                                          text.find("${" + name + "}") != std::string::npos);
    bool home = name == "HOME" && (text == "~" || text.starts_with("~/"));
    Check(written || home, "$: a name not set is one the text uses",
          [&] { return Hex(text) + "\nname: " + Hex(name); });
  }

  bool plain = text.find('$') == std::string::npos && !(text == "~" || text.starts_with("~/"));
  for (bool everyName : {false, true}) {
    int calls = 0;
    Expanded out = ExpandDollarVariables(text, MakeLookup(variables, everyName, &calls));
    if (plain) {
      Check(out.text == text && out.unset.empty() && calls == 0,
            "$: a text without $ or a leading ~ is not looked at", [&] { return Hex(text); });
    }
    if (everyName) {
      Check(out.unset.empty(), "$: with every name set nothing is listed", [&] { return Shown(out.unset); });
      bool valuesPlain = std::none_of(variables.definitions.begin(), variables.definitions.end(),
                                      [](const auto& d) { return d.second.find('$') != std::string::npos; });
      if (valuesPlain) {
        Check(Count(out.text, '$') <= Count(text, '$'), "$: expansion only removes dollar signs",
              [&] { return Hex(text) + "\nexpanded: " + Hex(out.text); });
      }
    }
  }

  // A set variable's value goes in exactly as it is, and is not read again.
  for (const auto& definition : variables.definitions) {
    const std::string& name = definition.first;
    if (!IsDollarName(name)) continue;
    std::string before = Without(text, "$~");
    std::string after = Without(text, "$");
    Lookup lookup = MakeLookup(variables, false);
    const std::string& set = lookup.defined.at(name);
    Expanded braced = ExpandDollarVariables(before + "${" + name + "}" + after, lookup);
    Check(braced.text == before + set + after && braced.unset.empty(),
          "$: ${NAME} is replaced by the value, which is not read again",
          [&] { return Hex(before + "${" + name + "}" + after) + "\nexpanded: " + Hex(braced.text); });
    if (after.empty() || !NamePart(after[0])) {
      Expanded bare = ExpandDollarVariables(before + "$" + name + after, lookup);
      Check(bare.text == before + set + after, "$: $NAME is replaced by the value",
            [&] { return Hex(before + "$" + name + after) + "\nexpanded: " + Hex(bare.text); });
    }
    break;  // one name is enough for each input
  }
}

void CheckArguments(const Variables& variables) {
  // The arguments: the text's lines, so that they may hold any byte.
  std::vector<std::string> arguments;
  for (std::size_t start = 0;;) {
    std::size_t end = variables.text.find('\n', start);
    arguments.push_back(variables.text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  Lookup lookup = MakeLookup(variables, false);
  std::vector<std::string> unset = {"ALREADY"};
  std::vector<std::string> expanded = ExpandArguments(arguments, lookup, unset);
  Check(expanded.size() == arguments.size(), "each argument stays one argument",
        [&] { return Shown(arguments) + "\nexpanded: " + Shown(expanded); });
  std::vector<std::string> expected = {"ALREADY"};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    Expanded alone = ExpandDollarVariables(arguments[i], lookup);
    Check(expanded[i] == alone.text, "each argument is expanded on its own", [&] {
      return Hex(arguments[i]) + "\nexpanded: " + Hex(expanded[i]) + "\nalone: " + Hex(alone.text);
    });
    for (const std::string& name : alone.unset) {
      if (std::find(expected.begin(), expected.end(), name) == expected.end()) expected.push_back(name);
    }
  }
  Check(unset == expected, "names not set are added once each, after those already listed",
        [&] { return Shown(unset) + "\nexpected: " + Shown(expected); });

  // The same for the arguments as CmdS splits them.
  std::vector<std::string> split = SplitParameters(variables.text);
  std::vector<std::string> ignored;
  Check(ExpandArguments(split, lookup, ignored).size() == split.size(),
        "each split argument stays one argument", [&] { return Hex(variables.text); });
}

void CheckPercent(const Variables& variables) {
  const std::string& text = variables.text;
  Expanded unknown = ExpandPercentVariables(text, MakeLookup({}, false));
  Check(unknown.text == text, "%: no variable known leaves the text as it is", [&] { return Hex(text); });
  Check(NoDuplicates(unknown.unset), "%: each name not set is listed once",
        [&] { return Shown(unknown.unset); });
  for (const std::string& name : unknown.unset) {
    Check(!name.empty() && text.find("%" + name + "%") != std::string::npos,
          "%: a name not set is one the text uses", [&] { return Hex(text) + "\nname: " + Hex(name); });
  }
  Expanded unknownLine = ExpandPercentInCommandLine(text, MakeLookup({}, false));
  Check(unknownLine.text == text, "%: no variable known leaves a command line as it is",
        [&] { return Hex(text); });
  for (const std::string& name : unknownLine.unset) {
    Check(!name.empty() && name.find('%') == std::string::npos, "%: a command line lists only names",
          [&] { return Shown(unknownLine.unset); });
  }

  bool plain = text.find('%') == std::string::npos;
  for (bool everyName : {false, true}) {
    int calls = 0;
    Lookup lookup = MakeLookup(variables, everyName, &calls);
    Expanded out = ExpandPercentVariables(text, lookup);
    Expanded line = ExpandPercentInCommandLine(text, lookup);
    if (plain) {
      Check(out.text == text && line.text == text && out.unset.empty() && line.unset.empty() && calls == 0,
            "%: a text without % is not looked at", [&] { return Hex(text); });
    }
    // A command line is expanded argument by argument, its percent signs
    // paired within each argument as the program reads it (quotation marks
    // gone): a name it lists is no empty one and holds no percent sign.
    for (const std::string& name : line.unset) {
      Check(!name.empty() && name.find('%') == std::string::npos, "%: a command line lists only names",
            [&] { return Hex(text) + "\nline: " + Shown(line.unset); });
    }
    if (everyName) {
      Check(out.unset.empty(), "%: with every name set nothing is listed", [&] { return Shown(out.unset); });
    }
  }

  // A set variable's value goes in exactly as it is, and is not read again.
  for (const auto& definition : variables.definitions) {
    const std::string& name = definition.first;
    if (name.empty() || name.find('%') != std::string::npos) continue;
    std::string before = Without(text, "%");
    Lookup lookup = MakeLookup(variables, false);
    const std::string& set = lookup.defined.at(name);
    Expanded out = ExpandPercentVariables(before + "%" + name + "%" + before, lookup);
    Check(out.text == before + set + before && out.unset.empty(),
          "%: %NAME% is replaced by the value, which is not read again",
          [&] { return Hex(before + "%" + name + "%" + before) + "\nexpanded: " + Hex(out.text); });
    break;
  }
}

// The arguments a program's start-up code reads from a command line are the
// arguments of the line as written, each with its variables put in: a value
// never adds or removes an argument, nor changes the others. This holds when
// every %NAME% names a set variable, and when no name holds a blank, a tab or
// a quotation mark (the start-up code would cut or quote the name itself, so
// that no one argument holds it).
void CheckCommandLine(const Variables& variables) {
  const std::string& line = variables.text;
  Lookup lookup = MakeLookup(variables, true);
  for (const std::string& name : PercentNames(line)) {
    if (name.empty()) continue;  // %% is no variable and stays as written
    if (name.find_first_of(" \t\"") != std::string::npos) return;
    if (lookup(name)->find('\0') != std::string::npos) return;  // NUL ends a Windows command line
  }
  Expanded expanded = ExpandPercentInCommandLine(line, lookup);
  std::vector<std::string> before = CrtArguments(line);
  std::vector<std::string> after = CrtArguments(expanded.text);
  auto detail = [&] {
    return "line: " + Hex(line) + "\nexpanded: " + Hex(expanded.text) + "\nbefore: " + Shown(before) +
           "\nafter: " + Shown(after);
  };
  Check(after.size() == before.size(), "a variable's value never adds or removes an argument", detail);
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i].find('%') == std::string::npos) {
      Check(after[i] == before[i], "an argument without % stays as it is", detail);
    }
    std::string meant = ExpandPercentVariables(before[i], lookup).text;
    Check(after[i] == meant, "an argument reads as written, with each value put in",
          [&] { return detail() + "\nargument " + std::to_string(i) + " should be: " + Hex(meant); });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Variables variables = Read(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckDollar(variables);
  CheckArguments(variables);
  CheckPercent(variables);
  CheckCommandLine(variables);
  return 0;
}
