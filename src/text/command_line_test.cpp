/*
 * Tables of inputs and expected outputs pin the command-line helpers: item splitting, argv
 * selection, path splits that keep UTF-8 letters whole, the Windows program search, CommandLine
 * quoting, URL schemes, absolute paths and CrtArguments. Each loop passes its input to the failure
 * message so that a failing case names itself.
 */
#include "text/command_line.h"

#include <gtest/gtest.h>

namespace {

// The cases cover trailing blanks, a quoted program path, quoted stretches inside an item (a"b
// c"d"e" f gives ab cde), an unclosed quote, "" pairs before items, control bytes, and a leading
// "" pair that is skipped so that the next item becomes the program's name.
TEST(FirstArgumentOfCommandLine, SplitsLikeTheProgramsOwnStartUpCode) {
  struct Case { const char* line; const char* argument; };
  const Case cases[] = {
      {"ordovan.exe", ""},
      {"ordovan.exe   ", ""},
      {"ordovan.exe night.ini", "night.ini"},
      {"ordovan.exe\tnight.ini more.ini", "night.ini"},
      {"\"C:\\Program Files\\ordovan.exe\" night.ini", "night.ini"},
      {"ordovan.exe \"my chains\\night shift.ini\"", "my chains\\night shift.ini"},
      {"ordovan.exe a\"b c\"d\"e\" f", "ab cde"},
      {"ordovan.exe \"unclosed name", "unclosed name"},
      {"ordovan.exe \"\"", ""},
      {"ordovan.exe \"\" night.ini", "night.ini"},
      {"ordovan.exe \"\"  \"\"night.ini", "night.ini"},
      {"ordovan.exe sub\\night.ini", "sub\\night.ini"},
      {"ordovan.exe back\\\"slash\"", "back\\slash"},
      {"ordovan.exe D:\\chains\\a.ini", "D:\\chains\\a.ini"},
      {"ordovan.exe \x01\x1Fx\x7F\xA0y", "x\x7F\xA0y"},
      {"\"\" ordovan.exe night.ini", "night.ini"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstArgumentOfCommandLine(c.line), c.argument) << "line: " << c.line;
  }
}

TEST(FirstArgumentOfCommandLine, CutsTheArgumentTo4096Bytes) {
  std::string name(5000, 'n');
  // The 5000-byte item is quoted and followed by another item, so the cut is checked on an item
  // the scan must still read to its end.
  EXPECT_EQ(FirstArgumentOfCommandLine("ordovan.exe \"" + name + "\" x"), name.substr(0, 4096));
}

TEST(FirstArgumentOfArgv, SkipsEmptyArgumentsAndCuts) {
  std::string longName(4100, 'a');
  char program[] = "ordovan", empty[] = "", name[] = "sub/night.ini", other[] = "x";
  char* withEmpty[] = {program, empty, name, other};
  // The empty entry at index 1 is not counted, so the first argument is sub/night.ini; with argc 1
  // there is nothing to scan.
  EXPECT_EQ(FirstArgumentOfArgv(4, withEmpty), "sub/night.ini");
  char* none[] = {program, empty};
  EXPECT_EQ(FirstArgumentOfArgv(2, none), "");
  EXPECT_EQ(FirstArgumentOfArgv(1, none), "");
  char* longOne[] = {program, longName.data()};
  EXPECT_EQ(FirstArgumentOfArgv(2, longOne), longName.substr(0, 4096));
}

TEST(SplitAfterLastSeparator, KeepsTheSeparatorOnTheDirectory) {
  // Each path with its directory and file name, written "directory|file".
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Tools\\chain.exe", "C:\\Tools\\|chain.exe"},
      {"C:chain.exe", "C:|chain.exe"},
      {"chain.exe", "|chain.exe"},
      {"C:\\Tools/sub/chain.exe", "C:\\|Tools/sub/chain.exe"},
      {"\\\\server\\share\\", "\\\\server\\share\\|"},
      {"", "|"},
  };
  for (const auto& [path, split] : cases) {
    ProgramLocation location = SplitAfterLastSeparator(path, "\\:");
    EXPECT_EQ(location.directory + "|" + location.fileName, split) << path;
  }
  EXPECT_EQ(SplitAfterLastSeparator("/opt/ordovan/bin/ordovan", "/").directory,
            "/opt/ordovan/bin/");
}

// Separator bytes are ASCII and never occur inside a multi-byte UTF-8 character, so the folder's
// bytes come back unchanged on the directory side.
TEST(SplitAfterLastSeparator, KeepsLettersOfEveryScriptWhole) {
  // C:\Tools\Кать\ordovan.exe and a CJK folder, in UTF-8.
  ProgramLocation split = SplitAfterLastSeparator(
      "C:\\Tools\\\xD0\x9A\xD0\xB0\xD1\x82\xD1\x8C\\ordovan.exe", "\\:");
  EXPECT_EQ(split.directory, "C:\\Tools\\\xD0\x9A\xD0\xB0\xD1\x82\xD1\x8C\\");
  EXPECT_EQ(split.fileName, "ordovan.exe");
  EXPECT_EQ(SplitAfterLastSeparator("D:\\\xE8\xA1\xA8\\\xE8\xA1\xA8.exe", "\\:").fileName,
            "\xE8\xA1\xA8.exe");
}

TEST(ArgumentOfCommandLine, CountsItemsByTheSameRules) {
  EXPECT_EQ(ArgumentOfCommandLine("o.exe --check \"my chain.ini\" x", 2), "my chain.ini");
  EXPECT_EQ(ArgumentOfCommandLine("o.exe --check \"\" night.ini", 2), "night.ini");
  EXPECT_EQ(ArgumentOfCommandLine("o.exe --check", 2), "");
  char program[] = "ordovan", check[] = "--check", empty[] = "", name[] = "a.ini";
  char* argv[] = {program, check, empty, name};
  // argv is counted differently: the empty entry is skipped, so number 2 is a.ini; with argc 2
  // only --check is seen and the result is empty.
  EXPECT_EQ(ArgumentOfArgv(4, argv, 2), "a.ini");
  EXPECT_EQ(ArgumentOfArgv(2, argv, 2), "");
}

TEST(WindowsProgramCandidates, SearchesLikeCreateProcess) {
  const std::vector<std::string> dirs = {"C:\\Chain\\", "C:\\Work", "", "C:\\Windows\\system32"};
  // The empty directory is left out and C:\Work gains a backslash, so four directories give three
  // candidates.
  EXPECT_EQ(WindowsProgramCandidates("tool", dirs),
            (std::vector<std::string>{"C:\\Chain\\tool.exe", "C:\\Work\\tool.exe",
                                      "C:\\Windows\\system32\\tool.exe"}));
  EXPECT_EQ(WindowsProgramCandidates("run.bat", {"D:\\"}), std::vector<std::string>{"D:\\run.bat"});
  // A name with a path is looked for there alone.
  EXPECT_EQ(WindowsProgramCandidates("C:\\Tools\\backup", dirs),
            std::vector<std::string>{"C:\\Tools\\backup.exe"});
  // The dot in x.y belongs to a folder, not to the last element, so ".exe" is still added.
  EXPECT_EQ(WindowsProgramCandidates("sub/x.y\\tool", dirs),
            std::vector<std::string>{"sub/x.y\\tool.exe"});
  EXPECT_EQ(WindowsProgramCandidates("D:tool.com", dirs), std::vector<std::string>{"D:tool.com"});
  // The empty element between ";;" is dropped, and the quotation marks around C:\b c go while the
  // blank inside stays.
  EXPECT_EQ(SplitWindowsPath("C:\\a;;\"C:\\b c\";D:\\d\\"),
            (std::vector<std::string>{"C:\\a", "C:\\b c", "D:\\d\\"}));
}

TEST(CommandLine, QuotesNameAndKeepsEverythingElse) {
  EXPECT_EQ(CommandLine("tool.exe", "-x"), "\"tool.exe\" -x");
  EXPECT_EQ(CommandLine("tool.exe", ""), "\"tool.exe\" ");
  EXPECT_EQ(CommandLine("C:\\Program Files\\a b.exe", "/q \"x y\""),
            "\"C:\\Program Files\\a b.exe\" /q \"x y\"");
  // Quotation marks inside the name are not escaped, and the parameters keep their own blanks.
  EXPECT_EQ(CommandLine("\"quoted\".exe", " -a "), "\"\"quoted\".exe\"  -a ");
  EXPECT_EQ(CommandLine("rel\\tool", "\xE9"), "\"rel\\tool\" \xE9");
}

TEST(IsUrl, NeedsASchemeOfTwoOrMoreCharacters) {
  for (const char* url : {"https://x", "mailto:a@b", "ms-settings:display", "x.y+z-1:rest"}) {
    EXPECT_TRUE(IsUrl(url)) << url;
  }
  // "c:doc" fails because a colon at index 1 is a drive, "1ab:x" because it starts with a digit,
  // "a b:x" because of the blank, and "" because it has no colon.
  for (const char* name : {"C:\\doc.txt", "c:doc", "doc.txt", ":x", "1ab:x", "a b:x", ""}) {
    EXPECT_FALSE(IsUrl(name)) << name;
  }
}

TEST(IsAbsolutePath, FollowsEachSystemsRules) {
  for (const char* path : {"C:\\chains\\a.ini", "c:/chains/a.ini", "\\\\server\\share\\a.ini",
                           "\\\\?\\C:\\a.ini"}) {
    EXPECT_TRUE(IsAbsolutePath(path, true)) << path;
    EXPECT_FALSE(IsAbsolutePath(path, false)) << path;
  }
  // "\a.ini" has one backslash rather than two, "1:\a.ini" has no letter, and "C:a.ini" lacks a
  // separator after the colon, so none is absolute under Windows rules.
  for (const char* path : {"a.ini", "sub\\a.ini", "C:a.ini", "\\a.ini", "1:\\a.ini", ":\\", ""}) {
    EXPECT_FALSE(IsAbsolutePath(path, true)) << path;
  }
  EXPECT_TRUE(IsAbsolutePath("/home/me/night.ini", false));
  EXPECT_FALSE(IsAbsolutePath("/home/me/night.ini", true));
  EXPECT_FALSE(IsAbsolutePath("night.ini", false));
  EXPECT_FALSE(IsAbsolutePath("./night.ini", false));
}

TEST(CrtArguments, ReadsQuotesAndBackslashesAsAProgramsStartUpCode) {
  struct Case {
    const char* parameters;
    std::vector<std::string> arguments;
  };
  // "\\server\share" keeps both backslashes because no mark follows them; the last two cases show
  // "" as one empty argument and blanks alone as none.
  const Case cases[] = {
      {"a b\tc", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\\\\server\\share", {"\\\\server\\share"}},
      {"\"C:\\dir\\\\\" x", {"C:\\dir\\", "x"}},
      {"\\\"q\\\"", {"\"q\""}},
      {"\"a \"\"b\"\" c\"", {"a \"b\" c"}},
      {"\"\"", {""}},
      {"  ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CrtArguments(c.parameters), c.arguments) << c.parameters;
}

}  // namespace
