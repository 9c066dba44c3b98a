#include "text/expand_variables.h"

#include <algorithm>

#include "text/command_line.h"

namespace {

bool NameStart(char c) { return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool NamePart(char c) { return NameStart(c) || (c >= '0' && c <= '9'); }

void NoteUnset(Expanded& out, const std::string& name) {
  if (std::find(out.unset.begin(), out.unset.end(), name) == out.unset.end()) out.unset.push_back(name);
}

}  // namespace

Expanded ExpandDollarVariables(std::string_view text, const VariableLookup& lookup) {
  Expanded out;
  std::size_t i = 0;
  if (text == "~" || text.starts_with("~/")) {
    std::optional<std::string> home = lookup("HOME");
    if (home) {
      out.text = *home;
    } else {
      out.text = "~";
      NoteUnset(out, "HOME");
    }
    i = 1;
  }
  while (i < text.size()) {
    char c = text[i];
    if (c != '$' || i + 1 >= text.size()) {
      out.text += c;
      ++i;
      continue;
    }
    bool braced = text[i + 1] == '{';
    std::size_t start = i + (braced ? 2 : 1);
    std::size_t end = start;
    if (end < text.size() && NameStart(text[end])) {
      while (end < text.size() && NamePart(text[end])) ++end;
    }
    bool closed = !braced || (end < text.size() && text[end] == '}');
    if (end == start || !closed) {
      out.text += c;  // no name follows: a plain dollar sign
      ++i;
      continue;
    }
    std::string name(text.substr(start, end - start));
    std::size_t after = braced ? end + 1 : end;
    if (std::optional<std::string> value = lookup(name)) {
      out.text += *value;
    } else {
      out.text += text.substr(i, after - i);
      NoteUnset(out, name);
    }
    i = after;
  }
  return out;
}

Expanded ExpandPercentVariables(std::string_view text, const VariableLookup& lookup) {
  Expanded out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t open = text.find('%', i);
    if (open == std::string_view::npos) break;
    std::size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    out.text += text.substr(i, open - i);
    std::string name(text.substr(open + 1, close - open - 1));
    std::optional<std::string> value = name.empty() ? std::nullopt : lookup(name);
    if (value) {
      out.text += *value;
      i = close + 1;
    } else {
      // Not a variable: the text stays as written, both percent signs and
      // the name between them, and the reading goes on after them.
      out.text += text.substr(open, close - open + 1);
      if (!name.empty()) NoteUnset(out, name);
      i = close + 1;
    }
  }
  out.text += text.substr(i);
  return out;
}

std::vector<std::string> ExpandArguments(const std::vector<std::string>& arguments,
                                         const VariableLookup& lookup, std::vector<std::string>& unset) {
  std::vector<std::string> expanded;
  for (const std::string& argument : arguments) {
    Expanded out = ExpandDollarVariables(argument, lookup);
    for (const std::string& name : out.unset) {
      if (std::find(unset.begin(), unset.end(), name) == unset.end()) unset.push_back(name);
    }
    expanded.push_back(std::move(out.text));
  }
  return expanded;
}

namespace {

// One argument written so that a program's start-up code reads it back as
// it is: as it stands when it holds no blank, tab or quotation mark and is
// not empty; otherwise in quotation marks, its own marks as \" and the
// backslashes before a mark, or before the closing one, doubled.
std::string QuotedArgument(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

}  // namespace

Expanded ExpandPercentInCommandLine(std::string_view commandLine, const VariableLookup& lookup) {
  // The arguments as the program would read them, each expanded on its own,
  // then written out again: a value can neither end its argument nor start
  // another. A line whose variables are none of them set stays as written.
  Expanded out;
  std::vector<std::string> arguments = CrtArguments(commandLine);
  bool changed = false;
  for (std::string& argument : arguments) {
    Expanded expanded = ExpandPercentVariables(argument, lookup);
    for (const std::string& name : expanded.unset) NoteUnset(out, name);
    changed = changed || expanded.text != argument;
    argument = std::move(expanded.text);
  }
  if (!changed) {
    out.text = commandLine;
    return out;
  }
  for (const std::string& argument : arguments) {
    if (!out.text.empty()) out.text += ' ';
    out.text += QuotedArgument(argument);
  }
  return out;
}
