/*
 * Checks the two variable readers against a fixed table of set names, then the argument-level
 * forms. ExpandArguments is checked for POSIX and ExpandPercentInCommandLine for Windows. The
 * Windows output is split again with CrtArguments, so the test judges the arguments a program
 * would receive rather than one exact quoting.
 */
#include "text/expand_variables.h"

#include "text/command_line.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::optional<std::string> Lookup(const std::string& name) {
  // EMPTY is set to the empty text, so it counts as set: "$A_1$EMPTY!" gives "one!" and reports no
  // name as unset.
  static const std::map<std::string, std::string> set = {
      {"HOME", "/home/me"}, {"APPS", "/opt/apps"}, {"LOCALAPPDATA", "C:\\Users\\me\\AppData\\Local"},
      {"EMPTY", ""}, {"A_1", "one"}};
  auto found = set.find(name);
  return found == set.end() ? std::nullopt : std::optional<std::string>(found->second);
}

struct Case {
  const char* text;
  const char* expanded;
  // Each name once, in order of first use: "$NOPE/x ${NOPE} $NOPE" expects only {"NOPE"}.
  std::vector<std::string> unset;
};

TEST(ExpandDollarVariables, FollowsTheFewRulesAndNothingElse) {
  const Case cases[] = {
      {"$APPS/tool", "/opt/apps/tool", {}},
      {"${APPS}tool", "/opt/appstool", {}},
      {"~/bin/x", "/home/me/bin/x", {}},
      {"~", "/home/me", {}},
      {"a~/b", "a~/b", {}},           // only a leading ~
      {"~other/x", "~other/x", {}},   // no other user's home
      {"$A_1$EMPTY!", "one!", {}},
      {"$NOPE/x ${NOPE} $NOPE", "$NOPE/x ${NOPE} $NOPE", {"NOPE"}},
      {"$ 5$ $1 ${1} ${APPS", "$ 5$ $1 ${1} ${APPS", {}},
      {"$(date) `date` *.txt 'x' \"$APPS\"", "$(date) `date` *.txt 'x' \"/opt/apps\"", {}},
      {"100%", "100%", {}},
  };
  for (const Case& c : cases) {
    Expanded out = ExpandDollarVariables(c.text, Lookup);
    EXPECT_EQ(out.text, c.expanded) << c.text;
    EXPECT_EQ(out.unset, c.unset) << c.text;
  }
}

TEST(ExpandPercentVariables, ReadsPercentSignsAsTheSystemDoes) {
  // In "100% of %APPS%" the first two percent signs enclose " of ", which is not set. The reading
  // goes on after the second sign, leaving "APPS%" with a sign that pairs with nothing, so APPS is
  // never looked up.
  const Case cases[] = {
      {"%LOCALAPPDATA%\\Programs\\x.exe", "C:\\Users\\me\\AppData\\Local\\Programs\\x.exe", {}},
      {"%APPS%%A_1%", "/opt/appsone", {}},
      {"%NOPE%\\x", "%NOPE%\\x", {"NOPE"}},
      {"100% of %APPS%", "100% of %APPS%", {" of "}},
      {"%NOPE%APPS%", "%NOPE%APPS%", {"NOPE"}},
      {"%%", "%%", {}},
      {"50%", "50%", {}},
      {"$APPS ~", "$APPS ~", {}},
  };
  for (const Case& c : cases) {
    Expanded out = ExpandPercentVariables(c.text, Lookup);
    EXPECT_EQ(out.text, c.expanded) << c.text;
    EXPECT_EQ(out.unset, c.unset) << c.text;
  }
}

// A variable's value never adds or removes an argument: on POSIX the
// arguments are split first; on Windows the value is quoted so that the
// program's start-up code reads it back whole.
TEST(ExpandArguments, AValueNeverSplitsOrJoinsArguments) {
  // V holds blanks, a semicolon and a quotation mark. D ends in a backslash, which must be doubled
  // when it comes before a closing quotation mark. P needs no quoting.
  VariableLookup hostile = [](const std::string& name) -> std::optional<std::string> {
    if (name == "V") return std::string("a b; \"q");
    if (name == "D") return std::string("C:\\My Dir\\");
    if (name == "P") return std::string("plain");
    return std::nullopt;
  };
  std::vector<std::string> unset;
  // Splitting came first, so "$V" stays one element with its blanks and quotation mark, and the
  // unset "$NOPE" stays as written.
  EXPECT_EQ(ExpandArguments({"one", "$V", "x${V}y", "$NOPE"}, hostile, unset),
            (std::vector<std::string>{"one", "a b; \"q", "xa b; \"qy", "$NOPE"}));
  EXPECT_EQ(unset, std::vector<std::string>{"NOPE"});

  struct WindowsCase {
    const char* commandLine;
    std::vector<std::string> arguments;  // as the program reads them
  };
  // In "\"%D%\"" the line's own quotation marks are gone once it is split, so the value is quoted
  // anew with its trailing backslash doubled. "%NOPE% \"x y\"" has no set variable, so the line
  // stays as written.
  const WindowsCase cases[] = {
      {"%V%", {"a b; \"q"}},
      {"one \"%V%\" two", {"one", "a b; \"q", "two"}},
      {"-x=%V%!", {"-x=a b; \"q!"}},
      {"\"%D%\"", {"C:\\My Dir\\"}},
      {"%D% next", {"C:\\My Dir\\", "next"}},
      {"/p %P% \"%P% %P%\"", {"/p", "plain", "plain plain"}},
      {"%NOPE% \"x y\"", {"%NOPE%", "x y"}},
  };
  for (const WindowsCase& c : cases) {
    Expanded out = ExpandPercentInCommandLine(c.commandLine, hostile);
    EXPECT_EQ(CrtArguments(out.text), c.arguments) << c.commandLine << " -> " << out.text;
  }
  // A value without blanks or quotation marks goes in as it is.
  EXPECT_EQ(ExpandPercentInCommandLine("/p %P%", hostile).text, "/p plain");
}

}  // namespace
