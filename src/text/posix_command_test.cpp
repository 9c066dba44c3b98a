/*
 * Table tests for the POSIX command helpers. SplitParameters splits a parameter text into words by
 * shell quoting rules, but leaves $, ~, globs, backquotes and operators as plain text.
 * ProgramCandidates lists the paths a program name is tried at. TerminalTitleSequence wraps a
 * title in an ESC ] 0 ; … BEL sequence. IsInterpreterName tells shells and script runners by name.
 * The last test ties QuotedParameters to SplitParameters: quoting a word list and splitting it
 * again must give the same list back.
 */
#include "text/posix_command.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(SplitParameters, QuotesLikeAShellButExpandsNothing) {
  struct Case { const char* text; Args args; };
  // Adjacent quoted pieces join into one word ('it''s' gives its). In double quotes a backslash
  // escapes only itself, $, `, " and a line end, so \n stays two characters. Backslash-newline
  // vanishes. An unclosed quote or a trailing backslash keeps the text rather than failing.
  const Case cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"-x", {"-x"}},
      {"  -a   -b\tc\n", {"-a", "-b", "c"}},
      {"'two words' \"and more\"", {"two words", "and more"}},
      {"a'b c'd", {"ab cd"}},
      {"'' \"\"", {"", ""}},
      {"'it''s'", {"its"}},
      {"\"say \\\"hi\\\"\"", {"say \"hi\""}},
      {"\"\\\\ \\$ \\` \\n\"", {"\\ $ ` \\n"}},
      {"'\\n' \\' \\\\ a\\ b", {"\\n", "'", "\\", "a b"}},
      {"a \\\n b", {"a", "b"}},
      {"\"a\\\nb\"", {"ab"}},
      {"$HOME ~ *.txt `id` $(id) ;|&>", {"$HOME", "~", "*.txt", "`id`", "$(id)", ";|&>"}},
      {"'unclosed text", {"unclosed text"}},
      {"\"unclosed \\\" text", {"unclosed \" text"}},
      {"trailing\\", {"trailing\\"}},
      {"caf\xC3\xA9 \xFE", {"caf\xC3\xA9", "\xFE"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitParameters(c.text), c.args) << c.text;
}

}  // namespace

namespace {

TEST(ProgramCandidates, LooksUpNamesWithoutASlashOnPath) {
  EXPECT_EQ(ProgramCandidates("./tool", "/bin"), Args{"./tool"});
  EXPECT_EQ(ProgramCandidates("/opt/x/tool", "/bin"), Args{"/opt/x/tool"});
  EXPECT_EQ(ProgramCandidates("sub/tool", "/bin"), Args{"sub/tool"});
  EXPECT_EQ(ProgramCandidates("tool", "/usr/bin:/bin"), (Args{"/usr/bin/tool", "/bin/tool"}));
  // An empty PATH entry at either end stands for the current folder, giving ./tool.
  EXPECT_EQ(ProgramCandidates("tool", ":/bin:"), (Args{"./tool", "/bin/tool", "./tool"}));
  // With no PATH a fixed list of three folders is used, and the blank inside the name is kept.
  EXPECT_EQ(ProgramCandidates("my tool", nullptr),
            (Args{"/usr/local/bin/my tool", "/usr/bin/my tool", "/bin/my tool"}));
}

TEST(TerminalTitleSequence, ControlBytesCannotEscapeTheTitle) {
  EXPECT_EQ(TerminalTitleSequence("Ordovan [run: a b]"), "\x1B]0;Ordovan [run: a b]\a");
  // Each control byte (BEL, ESC, DEL, 0x01, 0x1F) becomes '?', so the text cannot end or start a
  // sequence. The plain backslash stays.
  EXPECT_EQ(TerminalTitleSequence("x\a\x1B]0;evil\x1B\\\x7F\x01\x1F"),
            "\x1B]0;x??]0;evil?\\???\a");
  EXPECT_EQ(TerminalTitleSequence("caf\xC3\xA9 \xFE"), "\x1B]0;caf\xC3\xA9 \xFE\a");
}

TEST(IsInterpreterName, ShellsAndScriptingLanguagesWithTheirVersions) {
  // Version suffixes after the base name still count.
  for (const char* name : {"sh", "bash", "dash", "python3", "python3.11", "perl", "perl5.36", "node", "env"}) {
    EXPECT_TRUE(IsInterpreterName(name)) << name;
  }
  // Only the exact base name with an optional version qualifies: a longer word that starts with an
  // interpreter's name does not.
  for (const char* name : {"sleep", "bash-completion", "shx", "pythonista", "", "firefox"}) {
    EXPECT_FALSE(IsInterpreterName(name)) << name;
  }
}

}  // namespace

namespace {

// Words quoted for CmdS split back into exactly the same words, whatever
// they hold.
TEST(QuotedParameters, SplitBackIntoTheSameWords) {
  const std::vector<std::vector<std::string>> cases = {
      {"--x", "a b", ""},
      {"it's", "\"quoted\"", "back\\slash", "$HOME", "`cmd`", "~", "*.txt", "a\tb"},
      {"%U", "semi;colon", "x=y", "'", "''"},
  };
  for (const std::vector<std::string>& words : cases) {
    EXPECT_EQ(SplitParameters(QuotedParameters(words)), words) << QuotedParameters(words);
  }
  // A word with no special character stays bare, and a word with a blank is single-quoted.
  EXPECT_EQ(QuotedParameters({"--x", "a b"}), "--x 'a b'");
}

}  // namespace
