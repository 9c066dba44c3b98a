/*
 * Splits raw Windows command lines and argv into arguments, finds where Windows looks for a
 * program, and joins and classifies paths, all as string work without system calls. NextItem is
 * the one tokenizer behind CommandLineItems and ArgumentOfCommandLine, and through them the other
 * command-line readers, which share its 4096-byte cut. CrtArguments applies the start-up code's
 * own, separate rules for backslashes and quotation marks.
 */
#include "text/command_line.h"

namespace {

// Every byte from 1 to 32 separates, so tabs and other control bytes split items like a blank;
// 0x7F and bytes above 127 do not.
bool IsSeparator(char c) {
  auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

// Reads the item that starts at or after pos and leaves pos behind it.
std::string NextItem(std::string_view line, std::size_t& pos) {
  // Separators and "" pairs are skipped in turn, repeatedly, so `"" ""night.ini` still begins its
  // item at night.ini.
  for (;;) {
    while (pos < line.size() && IsSeparator(line[pos])) ++pos;
    if (line.substr(pos, 2) != "\"\"") break;
    pos += 2;
  }
  std::string item;
  while (pos < line.size() && !IsSeparator(line[pos])) {
    // A quoted stretch keeps separators and runs to the next mark or to the end of the line;
    // backslashes are ordinary here, so back\"slash" gives back\slash.
    if (line[pos] == '"') {
      ++pos;
      while (pos < line.size() && line[pos] != '"') item += line[pos++];
      if (pos < line.size()) ++pos;
    } else {
      item += line[pos++];
    }
  }
  // The cut comes only after reading, so pos still moves past the whole long item.
  if (item.size() > kMaxArgumentLength) item.resize(kMaxArgumentLength);
  return item;
}

}  // namespace

std::string CommandLine(const std::string& name, const std::string& parameters) {
  return "\"" + name + "\" " + parameters;
}

std::vector<std::string> CommandLineItems(std::string_view commandLine) {
  std::vector<std::string> items;
  for (std::size_t pos = 0;;) {
    std::string item = NextItem(commandLine, pos);
    // Trailing separators or "" pairs end in an empty item at the end of the text, which is
    // dropped, so "o.exe   " gives only o.exe.
    if (item.empty() && pos >= commandLine.size()) break;  // nothing but separators left
    items.push_back(std::move(item));
  }
  return items;
}

std::string ArgumentOfCommandLine(std::string_view commandLine, int number) {
  std::size_t pos = 0;
  // Consumes the program's name so that number 1 is the first argument; a number of 0 or less
  // returns empty.
  NextItem(commandLine, pos);  // the program's own name
  std::string item;
  for (int i = 0; i < number; ++i) item = NextItem(commandLine, pos);
  return item;
}

std::vector<std::string> CrtArguments(std::string_view parameters) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  for (;;) {
    while (i < parameters.size() && (parameters[i] == ' ' || parameters[i] == '\t')) ++i;
    if (i >= parameters.size()) break;
    std::string argument;
    bool quoted = false;
    while (i < parameters.size() && (quoted || (parameters[i] != ' ' && parameters[i] != '\t'))) {
      std::size_t backslashes = 0;
      // Backslashes are counted first because their meaning depends on what follows: before a mark
      // they halve, elsewhere they stay as they are.
      while (i < parameters.size() && parameters[i] == '\\') {
        ++backslashes;
        ++i;
      }
      if (i < parameters.size() && parameters[i] == '"') {
        argument.append(backslashes / 2, '\\');
        // An odd count gives a literal mark, so \"q\" yields "q"; in `"C:\dir\\" x` the two
        // backslashes give one, and the even count closes the stretch.
        if (backslashes % 2 == 1) {
          argument += '"';
        } else if (quoted && i + 1 < parameters.size() && parameters[i + 1] == '"') {
          argument += '"';
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        argument.append(backslashes, '\\');
        if (i < parameters.size() && (quoted || (parameters[i] != ' ' && parameters[i] != '\t'))) {
          argument += parameters[i++];
        }
      }
    }
    // An argument is pushed even when empty, so "" yields one empty argument, while blanks alone
    // yield none because the break above comes first.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::vector<std::string> ArgumentsOfCommandLine(std::string_view commandLine) {
  std::vector<std::string> items = CommandLineItems(commandLine);
  if (!items.empty()) items.erase(items.begin());
  return items;
}

std::string FirstArgumentOfCommandLine(std::string_view commandLine) {
  return ArgumentOfCommandLine(commandLine, 1);
}

std::string ArgumentOfArgv(int argc, char** argv, int number) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    // The pre-decrement makes number 1 match the first non-empty entry; empty entries are not
    // counted, and a number of 0 or less also returns the first.
    if (argument.empty() || --number > 0) continue;
    if (argument.size() > kMaxArgumentLength) argument.resize(kMaxArgumentLength);
    return argument;
  }
  return {};
}

std::string FirstArgumentOfArgv(int argc, char** argv) { return ArgumentOfArgv(argc, argv, 1); }

std::vector<std::string> ArgumentsOfArgv(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument.empty()) continue;
    if (argument.size() > kMaxArgumentLength) argument.resize(kMaxArgumentLength);
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::string JoinPath(std::string_view folder, std::string_view path, bool windowsRules) {
  // The empty-folder test also keeps back() below from being read on an empty string.
  if (folder.empty() || IsAbsolutePath(path, windowsRules)) return std::string(path);
  while (path.starts_with("./") || (windowsRules && path.starts_with(".\\"))) path.remove_prefix(2);
  std::string joined(folder);
  char last = joined.back();
  // Under Windows rules a folder ending in ':' needs no separator, so "C:" and "a.ini" join to
  // "C:a.ini".
  bool separated = last == '/' || (windowsRules && (last == '\\' || last == ':'));
  if (!separated) joined += windowsRules ? '\\' : '/';
  return joined + std::string(path);
}

bool HasFolderPart(std::string_view path, bool windowsRules) {
  return path.find_first_of(windowsRules ? "\\/:" : "/") != std::string_view::npos;
}

bool WindowsStartsDirectly(std::string_view path) {
  // Looking for the last separator as well means a dot in a folder name, as in x.y\tool, is not
  // taken for an extension.
  std::size_t dot = path.find_last_of(".\\/:");
  if (dot == std::string_view::npos || path[dot] != '.') return false;
  std::string extension;
  for (char c : path.substr(dot)) extension += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return extension == ".exe" || extension == ".com" || extension == ".bat" || extension == ".cmd";
}

ProgramLocation SplitAfterLastSeparator(std::string_view path, std::string_view separators) {
  std::size_t last = path.find_last_of(separators);
  std::size_t end = last == std::string_view::npos ? 0 : last + 1;
  return {std::string(path.substr(0, end)), std::string(path.substr(end))};
}

std::vector<std::string> WindowsProgramCandidates(const std::string& name,
                                                  const std::vector<std::string>& directories) {
  std::size_t last = name.find_last_of("\\/:");
  std::string lastElement = last == std::string::npos ? name : name.substr(last + 1);
  std::string file = lastElement.find('.') == std::string::npos ? name + ".exe" : name;
  // A name holding a separator or a drive colon is the one candidate; the directories are not
  // searched.
  if (last != std::string::npos) return {file};
  std::vector<std::string> candidates;
  for (std::string directory : directories) {
    if (directory.empty()) continue;
    if (directory.back() != '\\' && directory.back() != '/') directory += '\\';
    candidates.push_back(directory + file);
  }
  return candidates;
}

bool IsUrl(const std::string& name) {
  std::size_t colon = name.find(':');
  // A colon at index 0 or 1 cannot end a scheme, so a drive letter such as C: is no URL.
  if (colon == std::string::npos || colon < 2) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!letter(name[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    char c = name[i];
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool IsAbsolutePath(std::string_view path, bool windowsRules) {
  if (!windowsRules) return path.starts_with('/');
  if (path.starts_with("\\\\")) return true;
  bool driveLetter = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') ||
                                          (path[0] >= 'a' && path[0] <= 'z'));
  // The size check above makes path[1] and path[2] readable; "C:a.ini" fails because its third
  // character is not a separator.
  return driveLetter && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

std::vector<std::string> SplitWindowsPath(std::string_view pathValue) {
  std::vector<std::string> directories;
  while (!pathValue.empty()) {
    std::size_t end = pathValue.find(';');
    std::string directory;
    for (char c : pathValue.substr(0, end)) {
      // Every quotation mark is dropped wherever it stands; an element left empty, as between
      // ";;", is skipped.
      if (c != '"') directory += c;
    }
    if (!directory.empty()) directories.push_back(directory);
    if (end == std::string_view::npos) break;
    pathValue.remove_prefix(end + 1);
  }
  return directories;
}
