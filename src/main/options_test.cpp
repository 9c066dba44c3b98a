/*
 * Tests the option words, and what each leads to when the whole program runs on the fake platform.
 * The table test checks that only exact spellings are options. The run tests set the fake's
 * arguments and its files under C:\Chain, run RunProgram to its end, and check the exit status,
 * the printed lines, that no title was set, and that no configuration was read where none should
 * be.
 */
#include "main/options.h"

#include "main/end_program.h"
#include "main/program_flow.h"
#include "main/version.h"
#include "support/fake_fixture.h"

namespace {

// Near misses in case, spacing, an added value or a single letter all count as Run, so a file
// named like one of them can still be used; the failure message quotes the argument, so a trailing
// blank shows.
TEST(CommandOf, OnlyTheExactWordsAreOptions) {
  struct Case { const char* argument; Command command; };
  const Case cases[] = {
      {"--help", Command::Help},     {"-h", Command::Help},
      {"--version", Command::Version}, {"-V", Command::Version},
      {"", Command::Run},            {"ordovan.ini", Command::Run},
      {"--HELP", Command::Run},      {"-help", Command::Run},
      {"--help ", Command::Run},     {"-v", Command::Run},
      {"--version=1", Command::Run}, {"-H", Command::Run},
      {"--check", Command::Check},   {"--Check", Command::Run},  {"-c", Command::Run},
#ifdef _WIN32
      {"/?", Command::Help},
#else
      {"/?", Command::Run},  // a file name like any other on POSIX
#endif
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandOf(c.argument), c.command) << '"' << c.argument << '"';
  }
}

class OptionsRunTest : public FakePlatformTest {
 protected:
  // RunUntilEnd catches the fake's process end, so the value is the status given to EndProgram, or
  // -1 if RunProgram returned.
  static int Run(const std::string& argument) {
    fake::state.firstArgument = argument;
    return RunUntilEnd(RunProgram);
  }
};

// The configuration holds a wait entry, yet no title is set and no profile is read: help ends
// before any configuration is looked for.
TEST_F(OptionsRunTest, HelpPrintsUsageAndStartsNothing) {
  fake::state.files["C:\\Chain\\ordovan.ini"] = "[File1]\nName=tool.exe\nSize=wait\n";
  EXPECT_EQ(Run("--help"), kExitOk);
  std::string out = fake::state.Output();
  EXPECT_TRUE(out.starts_with(std::string(BannerLine()) + Eol())) << out;
  EXPECT_NE(out.find("Usage: ordovan [CONFIG]" + Eol()), std::string::npos) << out;
  for (const char* expected : {"Name=", "CmdS=", "Size=", "Time=", "Dir=", "Expand=", "Skip=",
                               "  wait ", "  hide ", "  normal", " min", " max",
                               "Exit status", "Full documentation"}) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected;
  }
  EXPECT_TRUE(out.ends_with(Eol()));
  // The documentation named is the one that ships beside the program.
#ifdef _WIN32
  EXPECT_NE(out.find("README.txt"), std::string::npos);
  EXPECT_EQ(out.find("ordovan.1"), std::string::npos);
#else
  EXPECT_NE(out.find("ordovan.1"), std::string::npos);
  EXPECT_NE(out.find("no window states"), std::string::npos);
#endif
  EXPECT_TRUE(fake::state.titles.empty());
  EXPECT_EQ(fake::state.profileReads, 0);
  EXPECT_EQ(fake::state.events.back(), fake::Exit(0));
}

TEST_F(OptionsRunTest, VersionPrintsTheVersionAndTheNoticeLine) {
  EXPECT_EQ(Run("-V"), kExitOk);
  EXPECT_EQ(fake::state.Output(),
            std::string("Ordovan " ORDOVAN_VERSION) + Eol() + std::string(NoticeLine()) + Eol());
  EXPECT_TRUE(fake::state.titles.empty());
}

// An empty file named "--Help" exists; its empty chain runs to "Done." with status 0, which shows
// that the near miss was taken as a file name.
TEST_F(OptionsRunTest, AnyOtherArgumentStillNamesTheConfigurationFile) {
  fake::state.files["C:\\Chain\\--Help"] = "";
  EXPECT_EQ(Run("--Help"), kExitOk);
  EXPECT_TRUE(fake::state.Output().ends_with(std::string(kBullet) + "Done." + Eol()));
}

// --check takes its file from the second argument, relative to the program's folder; this entry
// must give at least one finding for the status to be 4, and the profile is closed again
// afterwards.
TEST_F(OptionsRunTest, CheckReadsTheSecondArgumentAndEndsWith4OnAFinding) {
  fake::state.secondArgument = "sub\\night.ini";
  fake::state.files["C:\\Chain\\sub\\night.ini"] = "[File1]\nName=x\nSize=Wait\n";
  EXPECT_EQ(Run("--check"), kExitCheckFindings);
  std::string out = fake::state.Output();
  EXPECT_NE(out.find(std::string(kBullet) + "Configuration file: C:\\Chain\\sub\\night.ini" + Eol()),
            std::string::npos)
      << out;
  EXPECT_TRUE(fake::state.titles.empty());
  EXPECT_FALSE(fake::state.profileOpen);
}

// An entry that names a web address and is opened hidden gives no finding, so the status is 0.
TEST_F(OptionsRunTest, CheckOfACleanFileEndsWith0) {
  fake::state.files["C:\\Chain\\ordovan.ini"] = "[File1]\nName=https://example.org\nSize=hide\n";
  EXPECT_EQ(Run("--check"), kExitOk);
}

// No file exists, so the default path is looked for and the missing-file lines end the output,
// with status 2.
TEST_F(OptionsRunTest, CheckOfAMissingFileEndsWith2) {
  EXPECT_EQ(Run("--check"), kExitConfigMissing);
  EXPECT_TRUE(fake::state.Output().ends_with("Configuration file not specified or not found!" + Eol() +
                                             Bullet() + "C:\\Chain\\ordovan.ini: no such file" +
                                             Eol()))
      << fake::state.Output();
}

// With no standard output to write to, printing the help fails, and RunProgram reports the error
// and ends with status 1.
TEST_F(OptionsRunTest, HelpThatCannotBeWrittenEndsWithStatus1) {
  fake::state.outputKind = platform::OutputKind::NotAvailable;
  EXPECT_EQ(Run("--help"), kExitError);
}

}  // namespace
