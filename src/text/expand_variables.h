// Environment variables in the texts of a chain entry (Expand=yes). Pure: the
// values come from a lookup the caller hands in.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The value of an environment variable, or nothing when it is not set.
using VariableLookup = std::function<std::optional<std::string>(const std::string& name)>;

struct Expanded {
  std::string text;
  std::vector<std::string> unset;  // names used but not set, in order, once each
};

// POSIX: $NAME and ${NAME} (NAME a letter or '_', then letters, digits and
// '_'), and a leading ~ or ~/ for the home folder (the variable HOME).
// Nothing else: no command substitution, no wildcards, no quoting changes. A
// variable that is not set stays as written.
Expanded ExpandDollarVariables(std::string_view text, const VariableLookup& lookup);

// Windows: %NAME% as ExpandEnvironmentStrings reads it: the text between two
// percent signs names a variable; one that is not set stays as written,
// percent signs and all, and the reading goes on after its second sign.
Expanded ExpandPercentVariables(std::string_view text, const VariableLookup& lookup);

// POSIX, Expand=yes: the arguments of CmdS, split as written, each expanded
// on its own: a value's blanks and quotation marks never add or remove an
// argument. Names not set are added to unset.
std::vector<std::string> ExpandArguments(const std::vector<std::string>& arguments,
                                         const VariableLookup& lookup, std::vector<std::string>& unset);

// Windows, Expand=yes: %NAME% in a command line (CmdS), each value part of
// the one argument the variable stands in: the line is split into arguments
// as a program's start-up code splits it, each argument is expanded, and the
// line is written out again with every argument quoted where it needs to be
// (an empty one as ""). Percent signs pair within an argument. A line none of
// whose variables is set stays as written.
Expanded ExpandPercentInCommandLine(std::string_view commandLine, const VariableLookup& lookup);
