#include "text/expand_variables.h"

#include <algorithm>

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

// A value as the C run-time reads it back inside a quoted stretch: its
// quotation marks as \", the backslashes before them doubled, and trailing
// backslashes doubled when a quotation mark follows.
std::string EscapedForQuotes(std::string_view value, bool quoteFollows) {
  std::string out;
  std::size_t backslashes = 0;
  for (char c : value) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(2 * backslashes + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(quoteFollows ? 2 * backslashes : backslashes, '\\');
  return out;
}

// Follows the C run-time's quoting over a stretch of a command line.
void TrackQuotes(std::string_view text, bool& quoted) {
  std::size_t backslashes = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"' && backslashes % 2 == 0) {
      // Inside a quoted stretch "" is a quotation mark that keeps it open.
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        ++i;
      } else {
        quoted = !quoted;
      }
    }
    backslashes = 0;
  }
}

}  // namespace

Expanded ExpandPercentInCommandLine(std::string_view commandLine, const VariableLookup& lookup) {
  Expanded out;
  bool quoted = false;
  std::size_t i = 0;
  auto copy = [&](std::string_view text) {
    TrackQuotes(text, quoted);
    out.text += text;
  };
  while (i < commandLine.size()) {
    std::size_t open = commandLine.find('%', i);
    if (open == std::string_view::npos) break;
    std::size_t close = commandLine.find('%', open + 1);
    if (close == std::string_view::npos) break;
    copy(commandLine.substr(i, open - i));
    std::string name(commandLine.substr(open + 1, close - open - 1));
    std::optional<std::string> value = name.empty() ? std::nullopt : lookup(name);
    i = close + 1;
    if (!value) {
      copy(commandLine.substr(open, close - open + 1));
      if (!name.empty()) NoteUnset(out, name);
      continue;
    }
    if (value->find_first_of(" \t\"") == std::string::npos) {
      out.text += *value;
    } else if (quoted) {
      bool quoteFollows = i < commandLine.size() && commandLine[i] == '"';
      out.text += EscapedForQuotes(*value, quoteFollows);
    } else {
      out.text += "\"" + EscapedForQuotes(*value, true) + "\"";
    }
  }
  copy(commandLine.substr(i));
  return out;
}
