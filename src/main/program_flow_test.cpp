/*
 * Tests RunProgram from start to end on the fake platform, and ErrorReport on its own. Each case
 * sets the fake's output kind, its configuration files and the failures to inject (which write
 * fails, how often, with which code). It then runs the program to its end and checks the exit
 * status, the exact bytes on standard output or standard error, the titles set and the fake's
 * events. Together they fix the order of a run: banner and notice, chain, the "Done." line and the
 * title, then the end, and an error cuts this short with a report and status 1.
 */
#include "main/program_flow.h"

#include <algorithm>
#include <regex>

#include "console/errors.h"
#include "main/end_program.h"
#include "main/options.h"
#include "support/fake_fixture.h"

namespace {

class ProgramFlowTest : public FakePlatformTest {
 protected:
  // A status below zero means RunProgram returned instead of ending the process, which it never
  // should; the failure is recorded, but the value is still returned so that the case's own checks
  // run.
  static int Run() {
    int status = RunUntilEnd(RunProgram);
    if (status < 0) ADD_FAILURE() << "RunProgram returned";
    return status;
  }

  // The width of the address in a report, two hexadecimal digits per pointer byte: "16" on a
  // 64-bit build, "8" on a 32-bit one.
  static std::string PointerDigits() { return std::to_string(2 * sizeof(void*)); }

  // What every run writes first: the banner line, then the notice line, each with the platform's
  // line end.
  static std::string Banner() {
    return std::string(BannerLine()) + Eol() + std::string(NoticeLine()) + Eol();
  }
};

// The 73-byte length repeats the static_assert beside the banner, so a change shows up in both
// places.
TEST(Banner, FirstLineIsExactly73BytesAndNoLineHasABullet) {
  EXPECT_EQ(BannerLine().size(), 73u);
  EXPECT_TRUE(BannerLine().starts_with("Ordovan "));
  EXPECT_NE(NoticeLine().find("The Ordovan authors"), std::string_view::npos);
  EXPECT_NE(NoticeLine().find("https://"), std::string_view::npos);
  EXPECT_EQ(BannerLine().find(kBullet), std::string_view::npos);
}

// An empty name leaves the slot unused, so its wait mode and 30-second pause play no part: the
// output is the banner and "Done." only, and the one title set is the closing one.
TEST_F(ProgramFlowTest, EmptyChainPrintsBannerAndClosingLineOnly) {
  fake::state.outputKind = platform::OutputKind::Blocks;
  fake::state.files["C:\\Chain\\ordovan.ini"] = "[File1]\nName=\nSize=wait\nTime=30\n";
  EXPECT_EQ(Run(), kExitOk);
  EXPECT_EQ(fake::state.Output(), Banner() + std::string(kBullet) + "Done." + Eol());
  EXPECT_EQ(fake::state.titles, std::vector<std::string>{"Ordovan [done]"});
  EXPECT_EQ(fake::state.events.back(), fake::Exit(0));
}

// A failed start does not stop the chain: the second entry, which has no Size, is still opened
// shown normally, the run reaches "Done.", and only status 3 records the failure.
TEST_F(ProgramFlowTest, FailedStartEndsTheCompletedRunWithStatus3) {
  fake::state.outputKind = platform::OutputKind::Blocks;
  fake::state.files["C:\\Chain\\ordovan.ini"] =
      "[File1]\nName=gone.exe\nSize=wait\n[File2]\nName=doc.txt\n";
  fake::state.unstartable = {"gone.exe"};
  EXPECT_EQ(Run(), kExitStartFailed);
  EXPECT_TRUE(fake::state.Output().ends_with(std::string(kBullet) + "Done." + Eol()));
  EXPECT_EQ(fake::state.titles.back(), "Ordovan [done]");
  EXPECT_NE(std::find(fake::state.events.begin(), fake::state.events.end(),
                      fake::Open("doc.txt", "", platform::ShowState::ShownNormally)),
            fake::state.events.end());
}

// Without a file the chain never starts, so no title is set; the missing-file lines follow an
// empty line after the banner.
TEST_F(ProgramFlowTest, MissingConfigurationEndsWithStatus2AndNoTitle) {
  fake::state.outputKind = platform::OutputKind::Console;
  EXPECT_EQ(Run(), kExitConfigMissing);
  EXPECT_EQ(fake::state.Output(), Banner() + Eol() + std::string(kBullet) +
                                      "Configuration file not specified or not found!" + Eol() +
                                      std::string(kBullet) + "C:\\Chain\\ordovan.ini: no such file" +
                                      Eol());
  EXPECT_TRUE(fake::state.titles.empty());
}

TEST_F(ProgramFlowTest, EndWritesOutTheRest) {
  fake::state.outputKind = platform::OutputKind::Blocks;
  fake::state.files["C:\\Chain\\ordovan.ini"] = "";
  EXPECT_EQ(Run(), kExitOk);
  EXPECT_TRUE(fake::state.Output().ends_with(std::string(kBullet) + "Done." + Eol()));
}

// The second write, the notice line, fails once with code 109. The report then reaches standard
// output on the next write, so exactly two writes arrive: the banner and the report.
TEST_F(ProgramFlowTest, FailedWriteIsReportedAndEndsWithStatus1) {
  fake::state.outputKind = platform::OutputKind::Console;
  fake::state.files["C:\\Chain\\ordovan.ini"] = "";
  fake::state.failFromWrite = 1;  // the notice line
  fake::state.failCount = 1;
  fake::state.failCode = 109;
  EXPECT_EQ(Run(), kExitError);
  ASSERT_EQ(fake::state.writes.size(), 2u);
  EXPECT_EQ(fake::state.writes[0], std::string(BannerLine()) + Eol());
  EXPECT_TRUE(std::regex_match(
      fake::state.writes[1],
      std::regex("Exception EInOutError in module ordovan\\.exe at [0-9A-F]{" + PointerDigits() +
                 "}\\.\n"
                 "I/O error 109\\." +
                 Eol())))
      << fake::state.writes[1];
  EXPECT_TRUE(fake::state.titles.empty());
}

// The profile read throws std::bad_alloc; RunProgram turns it into EOutOfMemory with location 0,
// so the address prints as all zeros, after exactly one read.
TEST_F(ProgramFlowTest, ExhaustedMemoryIsReportedAsEOutOfMemory) {
  fake::state.outputKind = platform::OutputKind::Console;
  fake::state.files["C:\\Chain\\ordovan.ini"] = "";
  fake::state.profileReadRunsOutOfMemory = true;
  EXPECT_EQ(Run(), kExitError);
  EXPECT_TRUE(fake::state.Output().ends_with(
      "Exception EOutOfMemory in module ordovan.exe at " + std::string(2 * sizeof(void*), '0') +
      ".\nOut of memory." + Eol()))
      << fake::state.Output();
  EXPECT_EQ(fake::state.profileReads, 1);
  EXPECT_TRUE(fake::state.titles.empty());
}

// A report that standard output refuses goes to standard error instead, so
// that a failure is never silent.
TEST_F(ProgramFlowTest, ReportThatCannotBeWrittenGoesToStandardErrorAndEndsWithStatus1) {
  // With no standard output at all, nothing is written there, and the report with code 103 arrives
  // on standard error.
  fake::state.outputKind = platform::OutputKind::NotAvailable;
  EXPECT_EQ(Run(), kExitError);
  EXPECT_TRUE(fake::state.writes.empty());
  EXPECT_TRUE(std::regex_match(fake::state.standardError,
                               std::regex("Exception EInOutError in module ordovan\\.exe at [0-9A-F]+\\.\n"
                                          "I/O error 103\\." + Eol())))
      << fake::state.standardError;
}

// With block output, lines are held until a start hands the buffer over. That write is refused,
// and unlike the next case later writes are refused too, so the report goes to standard error and
// no wait event shows that a program was started.
TEST_F(ProgramFlowTest, RefusedWriteOfAFileBlockSendsTheReportToStandardError) {
  fake::state.outputKind = platform::OutputKind::Blocks;
  fake::state.files["C:\\Chain\\ordovan.ini"] = "[File1]\nName=a.exe\nSize=wait\n";
  fake::state.failFromWrite = 0;  // the start hands the buffer over: refused
  EXPECT_EQ(Run(), kExitError);
  EXPECT_TRUE(fake::state.writes.empty());
  EXPECT_NE(fake::state.standardError.find("I/O error 109."), std::string::npos)
      << fake::state.standardError;
  for (const fake::Event& event : fake::state.events) {
    EXPECT_NE(event.kind, fake::Event::Kind::Wait) << "nothing is started after a refused write";
  }
}

// Only the first block is refused, so the report's own write reaches standard output and standard
// error stays empty.
TEST_F(ProgramFlowTest, ReportThatReachesStandardOutputStaysOffStandardError) {
  fake::state.outputKind = platform::OutputKind::Blocks;
  fake::state.failFromWrite = 0;
  fake::state.failCount = 1;  // only the first block is refused
  fake::state.files["C:\\Chain\\ordovan.ini"] = "[File1]\nName=a.exe\nSize=wait\n";
  EXPECT_EQ(Run(), kExitError);
  EXPECT_EQ(fake::state.standardError, "");
  EXPECT_NE(fake::state.Output().find("Exception EInOutError"), std::string::npos)
      << fake::state.Output();
}

// A console window that closes with the program stays 15 seconds after a
// failure, counting down, so that its last words can be read.
TEST_F(ProgramFlowTest, WindowOfItsOwnStaysAfterAFailureOnly) {
  // A missing configuration ends with status 2, a failure, so the window is held: fifteen
  // one-second sleeps, rows counting down from 15 to 1, the number padded to two places, so that
  // the last row reads " 1".
  fake::state.outputKind = platform::OutputKind::Console;
  fake::state.consoleClosesWithProgram = true;
  EXPECT_EQ(Run(), kExitConfigMissing);
  EXPECT_EQ(fake::state.sleptMilliseconds, 15000);
  EXPECT_EQ(fake::state.writes.back(), std::string(kBullet) + "This window closes in  1 s\r");
  EXPECT_NE(std::find(fake::state.writes.begin(), fake::state.writes.end(),
                      std::string(kBullet) + "This window closes in 15 s\r"),
            fake::state.writes.end());
}

// Status 0 holds nothing: there is no sleep at all, and "Done." is the last output.
TEST_F(ProgramFlowTest, WindowOfItsOwnClosesAtOnceAfterASuccess) {
  fake::state.outputKind = platform::OutputKind::Console;
  fake::state.consoleClosesWithProgram = true;
  fake::state.files["C:\\Chain\\ordovan.ini"] = "";
  EXPECT_EQ(Run(), kExitOk);
  EXPECT_EQ(fake::state.sleptMilliseconds, 0);
  EXPECT_TRUE(fake::state.Output().ends_with("Done." + Eol()));
}

TEST(ErrorReport, AddsAClosingPeriodOnlyWhenMissing) {
  // Each expected address below is given as eight hexadecimal digits; these zeros pad it to the
  // pointer's width, and there are none on a 32-bit build.
  const std::string zeros(2 * sizeof(void*) - 8, '0');  // the address has a pointer's width
  struct Kind : Exception {
    Kind(std::string message) : Exception("EOutOfMemory", std::move(message), 0xABCDEF) {}
  };
  EXPECT_EQ(ErrorReport(Kind("Out of memory"), "ordovan.exe"),
            "Exception EOutOfMemory in module ordovan.exe at " + zeros + "00ABCDEF.\nOut of memory.");
  // A message that already ends in a period gets no second one.
  EXPECT_EQ(ErrorReport(Kind("Ends."), "o"),
            "Exception EOutOfMemory in module o at " + zeros + "00ABCDEF.\nEnds.");
  // An empty message gets no period, so the report ends with its line break.
  EXPECT_EQ(ErrorReport(Kind(""), "o"), "Exception EOutOfMemory in module o at " + zeros + "00ABCDEF.\n");
  // An EInOutError made from code 5 brings its own message text.
  EXPECT_EQ(ErrorReport(EInOutError(5, 0x1234), "o"),
            "Exception EInOutError in module o at " + zeros + "00001234.\nFile access denied.");
  // Only a 64-bit pointer holds this address, which fills all sixteen digits with no padding.
  if (sizeof(void*) == 8) {
    struct High : Exception {
      High() : Exception("EInOutError", "m", static_cast<std::uintptr_t>(0x00007FF6ABCD1234ULL)) {}
    };
    EXPECT_EQ(ErrorReport(High(), "o"), "Exception EInOutError in module o at 00007FF6ABCD1234.\nm.");
  }
}

}  // namespace
