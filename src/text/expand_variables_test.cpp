#include "text/expand_variables.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::optional<std::string> Lookup(const std::string& name) {
  static const std::map<std::string, std::string> set = {
      {"HOME", "/home/me"}, {"APPS", "/opt/apps"}, {"LOCALAPPDATA", "C:\\Users\\me\\AppData\\Local"},
      {"EMPTY", ""}, {"A_1", "one"}};
  auto found = set.find(name);
  return found == set.end() ? std::nullopt : std::optional<std::string>(found->second);
}

struct Case {
  const char* text;
  const char* expanded;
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

}  // namespace
