/*
 * Checks how output reaches the fake platform, which records writes, events, open calls, bullet
 * byte counts and titles. Each test picks the output kind before the first print. failFromWrite,
 * failCount and failCode make chosen writes fail. SetUp resets the fake and the channel so that
 * each test opens standard output anew. Each kind is tested on its own, along with error codes,
 * the interrupt write-out and the report path.
 */
#include "console/output.h"

#include <gtest/gtest.h>

#include "console/errors.h"
#include "support/platform-fake.h"

namespace {

using platform::OutputKind;

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    InitStandardOutput();
  }
};

std::string Eol() { return std::string(kLineEnd); }

TEST(LineEnd, FollowsTheSystemsConvention) {
#ifdef _WIN32
  EXPECT_EQ(kLineEnd, "\r\n");
  EXPECT_EQ(kBullet, "\xFE ");
#else
  EXPECT_EQ(kLineEnd, "\n");
  EXPECT_EQ(kBullet, "\xE2\x96\xA0 ");
#endif
}

TEST_F(OutputTest, LinesEndWithTheLineEndAndBytesPassUnchanged) {
  fake::state.outputKind = OutputKind::Console;
  PrintLine({});
  // On a console the text goes out unconverted, so the byte \xE9, which is not valid UTF-8, and
  // the byte \xFE go out as they are.
  PrintLine({Text("caf\xE9 \xFE"), Byte('!')});
  PrintText({Text("row"), Byte('\r')});
  EXPECT_EQ(fake::state.writes, (std::vector<std::string>{Eol(), "caf\xE9 \xFE!" + Eol(), "row\r"}));
}

TEST_F(OutputTest, NumberPiecesArePaddedOnTheLeftAndNeverCut) {
  fake::state.outputKind = OutputKind::Console;
  struct Case { std::int32_t number; int width; const char* text; };
  const Case cases[] = {{7, 2, " 7"}, {42, 2, "42"}, {100, 2, "100"}, {-5, 3, " -5"},
                        {0, 0, "0"},  {-2147483647 - 1, 2, "-2147483648"}};
  for (const Case& c : cases) {
    fake::state.writes.clear();
    PrintLine({Number(c.number, c.width)});
    EXPECT_EQ(fake::state.Output(), c.text + Eol()) << c.number << " width " << c.width;
  }
}

TEST_F(OutputTest, OtherCharacterDeviceGetsEveryOperationAtOnceInBlocksOf128) {
  fake::state.outputKind = OutputKind::CharDevice;
  std::string long_text(300, 'x');
  PrintLine({Text(long_text)});
  ASSERT_EQ(fake::state.writes.size(), 3u);
  EXPECT_EQ(fake::state.writes[0].size(), 128u);
  EXPECT_EQ(fake::state.writes[1].size(), 128u);
  // 300 bytes fill two 128-byte blocks while appending; 300 - 256 = 44 bytes and the line end go
  // out at the flush.
  EXPECT_EQ(fake::state.writes[2], std::string(44, 'x') + Eol());
}

TEST_F(OutputTest, ConsoleGetsEachOperationWholeWithItsBulletMarked) {
  fake::state.outputKind = OutputKind::Console;
  PrintLine({Bullet(), Text(std::string(300, 'x'))});
  PrintLine({Text("no bullet "), Bullet()});
  ASSERT_EQ(fake::state.writes.size(), 2u);
  EXPECT_EQ(fake::state.writes[0], std::string(kBullet) + std::string(300, 'x') + Eol());
  // A bullet count is recorded only when the bullet opens the operation; the second line's bullet
  // comes after text.
  EXPECT_EQ(fake::state.bulletBytes, (std::vector<std::size_t>{kBullet.size(), 0}));
  EXPECT_TRUE(CountdownAsRow());
}

// A countdown row leaves the cursor at its start: whatever comes next blanks
// the row first, so that nothing of a longer row stays on the screen.
TEST_F(OutputTest, ConsoleBlanksARowBeforeWritingOverIt) {
  fake::state.outputKind = OutputKind::Console;
  PrintLine({Text("line")});
  PrintText({Text("Sleep: 100"), Byte('\r')});
  PrintText({Text("Sleep: 99"), Byte('\r')});
  PrintLine({Text("Done.")});
  PrintLine({Text("after")});
  // A ClearRow comes only after a PrintText row. Done. ends with a line end, so "after" is written
  // without one.
  EXPECT_EQ(fake::state.events,
            (std::vector<fake::Event>{fake::Write("line" + Eol()), fake::Write("Sleep: 100\r"),
                                      fake::ClearRow(), fake::Write("Sleep: 99\r"),
                                      fake::ClearRow(), fake::Write("Done." + Eol()),
                                      fake::Write("after" + Eol())}));
}

TEST_F(OutputTest, LinesGetEachWholeLineWithOneWriteAtOnce) {
  fake::state.outputKind = OutputKind::Lines;
  PrintLine({Bullet(), Text("a")});
  EXPECT_EQ(fake::state.writes, std::vector<std::string>{std::string(kBullet) + "a" + Eol()});
  PrintLine({Text(std::string(300, 'y')), Text("z")});
  ASSERT_EQ(fake::state.writes.size(), 2u);
  EXPECT_EQ(fake::state.writes[1], std::string(300, 'y') + "z" + Eol());
  EXPECT_FALSE(CountdownAsRow());
  EXPECT_EQ(fake::state.bulletBytes, (std::vector<std::size_t>{0, 0}));
}

TEST_F(OutputTest, FileGetsOnlyFullBlocksUntilTheFinalWriteOut) {
  fake::state.outputKind = OutputKind::Blocks;
  std::string expected;
  for (int i = 0; i < 20; ++i) {
    std::string line = "line " + std::to_string(i);
    PrintLine({Text(line)});
    expected += line + Eol();
    for (const std::string& block : fake::state.writes) EXPECT_EQ(block.size(), 128u);
  }
  // On Windows the lines take 10×8 + 10×9 = 170 bytes, and on POSIX 10×7 + 10×8 = 150. Either way
  // one block has gone out and the rest waits for FinalWriteOut.
  EXPECT_EQ(fake::state.writes.size(), expected.size() / 128);
  EXPECT_FALSE(CountdownAsRow());
  FinalWriteOut();
  EXPECT_EQ(fake::state.Output(), expected);
}

TEST_F(OutputTest, ConsoleInterruptWritesOutTheBuffer) {
  fake::state.outputKind = OutputKind::Blocks;
  PrintLine({Text("waiting in the buffer")});
  EXPECT_TRUE(fake::state.writes.empty());
  ASSERT_NE(fake::state.interruptWriteOut, nullptr);
  // InitStandardOutput registered FinalWriteOut with the console interrupt, and the fake keeps it
  // here.
  fake::state.interruptWriteOut();
  EXPECT_EQ(fake::state.Output(), "waiting in the buffer" + Eol());
}

TEST_F(OutputTest, ReportIsHandedOverAtOnceOrSaysItWasNot) {
  fake::state.outputKind = OutputKind::Blocks;
  EXPECT_TRUE(PrintReport("report"));
  EXPECT_EQ(fake::state.Output(), "report" + Eol());
  // The write after the ones already made fails, so the report is lost. After a reinit with no
  // output available, the flush sets code 103.
  fake::state.failFromWrite = fake::state.writeCalls;
  EXPECT_FALSE(PrintReport("lost"));
  fake::state.outputKind = OutputKind::NotAvailable;
  InitStandardOutput();
  EXPECT_FALSE(PrintReport("nowhere"));
}

TEST_F(OutputTest, StandardOutputNotAvailableFailsWithCode103AndIsRetried) {
  fake::state.outputKind = OutputKind::NotAvailable;
  try {
    PrintLine({Text("a"), Text("b")});
    FAIL() << "no error raised";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Code(), 103);
    EXPECT_EQ(error.Message(), "I/O error 103");
    EXPECT_EQ(error.Kind(), "EInOutError");
  }
  // Every piece tries to open again, the line end included.
  EXPECT_EQ(fake::state.openCalls, 3);
  fake::state.outputKind = OutputKind::Console;
  PrintLine({Text("now")});
  EXPECT_EQ(fake::state.Output(), "now" + Eol());
}

TEST_F(OutputTest, RefusedConsoleWriteRaisesWithTheSystemCodeOnce) {
  fake::state.outputKind = OutputKind::Console;
  fake::state.failFromWrite = 0;
  fake::state.failCount = 1;
  // Code 5 maps to its own message.
  fake::state.failCode = 5;
  try {
    PrintLine({Text("lost")});
    FAIL() << "no error raised";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Code(), 5);
    EXPECT_EQ(error.Message(), "File access denied");
  }
  // The check resets the code: the next line goes through.
  PrintLine({Text("kept")});
  EXPECT_EQ(fake::state.Output(), "kept" + Eol());
}

TEST_F(OutputTest, RefusedFileBlockFailsOnlyTheOperationThatHandedItOver) {
  fake::state.outputKind = OutputKind::Blocks;
  fake::state.failFromWrite = 0;
  PrintLine({Text(std::string(100, 'a'))});  // stays in the buffer
  // 100 bytes and the line end wait in the buffer, and the b's fill it to 128. The hand-over is
  // refused, the rest of the b's are dropped, and the check at the end of this line raises.
  EXPECT_THROW(PrintLine({Text(std::string(40, 'b'))}), EInOutError);
  PrintLine({Text("c")});  // only adds to the buffer: no failure noticed
  FinalWriteOut();         // refused as well, and ignored
  EXPECT_TRUE(fake::state.writes.empty());
}

TEST_F(OutputTest, FailedHandOverDropsTheRestOfThePieceOnly) {
  fake::state.outputKind = OutputKind::Blocks;
  fake::state.failFromWrite = 0;
  fake::state.failCount = 1;
  // 128 a's fill the buffer, and the refused hand-over drops the other 72. "next" lands in the
  // emptied buffer, and the single failure is used up, so FinalWriteOut delivers it.
  EXPECT_THROW(PrintText({Text(std::string(200, 'a')), Text("next")}), EInOutError);
  FinalWriteOut();
  EXPECT_EQ(fake::state.Output(), "next");
}

TEST_F(OutputTest, TitleIsSetWhole) {
  SetTitle("Ordovan [run: a b]");
  EXPECT_EQ(fake::state.titles, std::vector<std::string>{"Ordovan [run: a b]"});
  // The title goes to the window, not to standard output.
  EXPECT_TRUE(fake::state.writes.empty());
}

TEST(InOutErrorMessage, FollowsTheCode) {
  // Known codes have names; any other code reads "I/O error" followed by the number.
  const std::pair<int, const char*> cases[] = {
      {2, "File not found"},     {3, "Invalid filename"},        {4, "Too many open files"},
      {5, "File access denied"}, {100, "Read beyond end of file"}, {101, "Disk full"},
      {106, "Invalid numeric input"}, {109, "I/O error 109"}, {0, "I/O error 0"},
      {-1, "I/O error -1"}};
  for (const auto& [code, message] : cases) EXPECT_EQ(InOutErrorMessage(code), message);
}

}  // namespace
