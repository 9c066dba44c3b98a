/*
 * Implements the POSIX helpers declared in posix_command.h. SplitParameters splits text into
 * argument words by shell-like quoting with no expansion, and QuotedParameters writes words back,
 * so the two must stay inverses. Separately, PathFolders and ProgramCandidates list where a
 * program is looked for, TerminalTitleSequence builds a title escape, and IsInterpreterName
 * recognizes interpreter names. No function keeps state.
 */
#include "text/posix_command.h"

#include "text/split.h"

#include <algorithm>
#include <string_view>

namespace {

// \n and \r count as blanks, so line ends separate arguments.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::vector<std::string> SplitParameters(const std::string& parameters) {
  std::vector<std::string> arguments;
  std::string current;
  // This flag tells an empty quoted argument ('' is pushed as "") apart from no argument at all.
  bool inArgument = false;
  std::size_t i = 0;
  const std::size_t n = parameters.size();
  while (i < n) {
    char c = parameters[i];
    if (IsBlank(c)) {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
      ++i;
      continue;
    }
    // A backslash and a line end outside quotes vanish without ending the word: "ab\<newline>cd"
    // gives "abcd". This test must come before the general backslash case, which would keep the
    // line end as a character.
    if (c == '\\' && i + 1 < n && parameters[i + 1] == '\n') {
      i += 2;  // a continued line
      continue;
    }
    inArgument = true;
    if (c == '\'') {
      std::size_t close = parameters.find('\'', i + 1);
      // An unclosed quote runs to the end; i then becomes n + 1, which ends the loop.
      if (close == std::string::npos) close = n;
      current.append(parameters, i + 1, close - i - 1);
      i = close + 1;
    } else if (c == '"') {
      for (++i; i < n && parameters[i] != '"'; ++i) {
        // Inside double quotes only these five characters are escaped, so "\a" keeps both the
        // backslash and the a.
        if (parameters[i] == '\\' && i + 1 < n &&
            std::string_view("\\\"$`\n").find(parameters[i + 1]) != std::string_view::npos) {
          ++i;
          if (parameters[i] == '\n') continue;  // a continued line
        }
        current += parameters[i];
      }
      ++i;
    } else if (c == '\\' && i + 1 < n) {
      current += parameters[i + 1];
      i += 2;
    } else {
      current += c;
      ++i;
    }
  }
  if (inArgument) arguments.push_back(current);
  return arguments;
}

std::vector<std::string> PathFolders(const char* pathVariable) {
  std::vector<std::string> folders =
      SplitList(pathVariable != nullptr ? pathVariable : "/usr/local/bin:/usr/bin:/bin", ':');
  for (std::string& folder : folders) {
    // Each empty element becomes ".", so a PATH of "/bin::/usr/bin" gives the current directory as
    // its second folder.
    if (folder.empty()) folder = ".";
  }
  return folders;
}

std::vector<std::string> ProgramCandidates(const std::string& name, const char* pathVariable) {
  if (name.find('/') != std::string::npos) return {name};
  std::vector<std::string> candidates;
  for (const std::string& folder : PathFolders(pathVariable)) candidates.push_back(folder + "/" + name);
  return candidates;
}

std::string TerminalTitleSequence(const std::string& title) {
  std::string sequence = "\x1B]0;";
  for (char c : title) {
    auto code = static_cast<unsigned char>(c);
    // Only control bytes and DEL become '?'; bytes of 0x80 and above pass, so UTF-8 titles are
    // kept.
    sequence += (code < 0x20 || code == 0x7F) ? '?' : c;
  }
  sequence += '\a';
  return sequence;
}

bool IsInterpreterName(std::string_view name) {
  // Versioned names count too: python3.11, perl5.36, lua5.4.
  std::string_view stem = name.substr(0, name.find_first_of("0123456789"));
  for (std::string_view interpreter : {"sh", "bash", "dash", "zsh", "ksh", "mksh", "fish", "env",
                                       "python", "perl", "ruby", "node", "nodejs", "php", "lua",
                                       "tclsh", "wish"}) {
    if (stem == interpreter && (stem.size() == name.size() || name[stem.size()] != '-')) return true;
  }
  return false;
}

std::string QuotedParameters(const std::vector<std::string>& words) {
  auto plain = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
  };
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ' ';
    // An empty word goes to the quoting below and becomes '', which would otherwise vanish when
    // split.
    if (!word.empty() && std::all_of(word.begin(), word.end(), plain)) {
      text += word;
      continue;
    }
    text += '\'';
    for (char c : word) {
      if (c == '\'') {
        // This closes the quote, adds an escaped quote and reopens it: "it's" becomes 'it'\''s'.
        text += "'\\''";
      } else {
        text += c;
      }
    }
    text += '\'';
  }
  return text;
}
