/*
 * Tests LaunchEntry and the mode words against the fake platform, checking the events and writes
 * it records. The fixture resets the fake through FakePlatformTest and selects console output.
 * Launch builds an entry from slot texts, decides it and launches it as a run does. Parameterized
 * suites cover the show state each mode word gives a shell start, and the hand-over of buffered
 * output before each way of starting. Each test shapes what the fake finds by setting fake::state
 * fields before calling Launch.
 */
#include "chain/launch_entry.h"

#include "console/errors.h"
#include "support/fake_fixture.h"

namespace {

using fake::Event;
using platform::ShowState;
using EventList = std::vector<Event>;

class LaunchEntryTest : public FakePlatformTest {
 protected:
  void SetUp() override {
    FakePlatformTest::SetUp();
    // Console output is written at once, so writes show up among the events in order with the
    // starts; Blocks output is held until handed over (see HandOverTest).
    UseOutput(platform::OutputKind::Console);
  }
  // Starts an entry of these texts as a run does: decided, then launched.
  static bool Launch(const std::string& name, const std::string& cmdS, const std::string& size,
                     const std::string& dir = "") {
    ChainEntry entry = EntryOf({name, cmdS, size, 0, dir});
    return LaunchEntry(entry, DecideStart(entry)).started;
  }
};

struct ModeCase {
  const char* size;
  ShowState show;
};

class ModeWordTest : public LaunchEntryTest, public ::testing::WithParamInterface<ModeCase> {};

// Any word but "wait" goes through ShellOpen with the entry's cmdS; only the show state changes.
TEST_P(ModeWordTest, ShellModesMatchByteForByte) {
  EXPECT_TRUE(Launch("doc.txt", "-p", GetParam().size));
  EXPECT_EQ(Events(), EventList{fake::Open("doc.txt", "-p", GetParam().show)});
}

INSTANTIATE_TEST_SUITE_P(
    Words, ModeWordTest,
    ::testing::Values(ModeCase{"hide", ShowState::Hidden}, ModeCase{"normal", ShowState::Shown},
                      ModeCase{"min", ShowState::Minimized}, ModeCase{"max", ShowState::Maximized},
                      // Near misses are not waited for and get the ordinary show state.
                      ModeCase{"Wait", ShowState::ShownNormally},
                      ModeCase{" wait", ShowState::ShownNormally},
                      ModeCase{"wait ", ShowState::ShownNormally},
                      ModeCase{"MAX", ShowState::ShownNormally},
                      ModeCase{"", ShowState::ShownNormally},
                      ModeCase{"minimized", ShowState::ShownNormally}));

// Matching is exact: case, spaces, prefixes and longer words all give Other.
TEST(ModeOf, OnlyTheFiveWordsAreModes) {
  EXPECT_EQ(ModeOf("wait"), Mode::Wait);
  EXPECT_EQ(ModeOf("hide"), Mode::Hide);
  EXPECT_EQ(ModeOf("normal"), Mode::Normal);
  EXPECT_EQ(ModeOf("min"), Mode::Min);
  EXPECT_EQ(ModeOf("max"), Mode::Max);
  for (const char* other : {"", "Wait", "wait ", "wai", "waitx", "Hide"}) {
    EXPECT_EQ(ModeOf(other), Mode::Other) << other;
  }
  // A length-5 view ending in a NUL is not "wait", so the whole view length is compared, not a C
  // string.
  EXPECT_EQ(ModeOf(std::string_view("wait\0", 5)), Mode::Other);
  // Every mode's word parses back to that mode, and Other has no word at all.
  for (Mode mode : {Mode::Wait, Mode::Hide, Mode::Normal, Mode::Min, Mode::Max}) {
    EXPECT_EQ(ModeOf(ModeWord(mode)), mode);
  }
  EXPECT_EQ(ModeWord(Mode::Other), "");
}

TEST_F(LaunchEntryTest, WaitStartsTheCommandLineAndWritesItsResult) {
  // The done line shows the name quoted, then cmdS: "\"tool.exe\" -x".
  EXPECT_TRUE(Launch("tool.exe", "-x", "wait"));
  EXPECT_EQ(Events(), (EventList{fake::Wait("tool.exe", "-x"),
                                 fake::Write(Bullet() + "<\"tool.exe\" -x> done!" + Eol())}));
}

TEST_F(LaunchEntryTest, FailedStartWritesFailedAndReportsIt) {
  // The decision finds nothing wrong here, so the reason line is the system's text, capitalized,
  // and the empty cmdS leaves a space before ">".
  fake::state.unstartable = {"missing.exe"};
  EXPECT_FALSE(Launch("missing.exe", "", "wait"));
  EXPECT_EQ(fake::state.Output(), Bullet() + "<\"missing.exe\" > failed!" + Eol() + Bullet() +
                                      "missing.exe: No such file or directory" + Eol());
}

// What cannot start says why, in the form of the missing-file report.
TEST_F(LaunchEntryTest, FailedLineIsFollowedByItsReason) {
  // A folder the fake does not list, on either build.
  const char* kNowhere = kWindowsBuild ? "C:\\does\\not\\exist" : "/does/not/exist";
  struct Case {
    Slot slot;
    std::string reason;
  };
  // Each case reaches a different problem: a missing program, a Dir not among the folders, a Dir
  // that resolves against C:\Chain to a file, and on POSIX a document nothing opens.
  const Case cases[] = {
      {{"/nonexistent/prog", "", "wait"}, "/nonexistent/prog: no such file"},
      {{"tool", "", "wait", 0, kNowhere}, std::string(kNowhere) + ": no such folder (Dir)"},
      {{"tool", "", "hide", 0, "plain"}, "C:\\Chain\\plain: not a folder (Dir)"},
#ifndef _WIN32
      {{"report.html", "", "normal"}, "report.html: no program opens it"},
#endif
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh fake, so its files, folders and output kind are set again
    // each time.
    fake::Reset();
    // Without this, a name could count as a program that exists, and the missing-program case
    // would not fail in the decision.
    fake::state.anyProgramExists = false;
    fake::state.folders = {"C:\\Chain\\work"};
    fake::state.files = {{"C:\\Chain\\plain", ""}, {"report.html", ""}};
    UseOutput(platform::OutputKind::Console);
    EXPECT_FALSE(Launch(c.slot.Name, c.slot.CmdS, c.slot.Size, c.slot.Dir)) << c.reason;
    // Only the tail is checked, since the failed line shows a command line for wait and the bare
    // name for a shell mode.
    EXPECT_TRUE(fake::state.Output().ends_with("> failed!" + Eol() + Bullet() + c.reason + Eol()))
        << fake::state.Output();
  }
}

TEST_F(LaunchEntryTest, ShellStartThatWorksWritesNothing) {
  // "normal" opens with ShowState::Shown, and a start that works writes nothing.
  EXPECT_TRUE(Launch("doc.txt", "", "normal"));
  EXPECT_EQ(Events(), EventList{fake::Open("doc.txt", "", ShowState::Shown)});
  EXPECT_TRUE(fake::state.writes.empty());
}

// A document the desktop could not open is a failed start, not silence.
TEST_F(LaunchEntryTest, ShellStartThatFailsWritesFailedWithTheNameAsItStands) {
  // Windows finds no such file before it asks the shell; POSIX takes the
  // name for a program on PATH, and the system says why it did not start.
  const std::string reason = kWindowsBuild ? "no such file" : "No such file or directory";
  // Marks the name as one the fake cannot start, so the open is recorded and then fails with the
  // reason shown.
  fake::state.unstartable = {"C:\\missing doc.txt"};
  EXPECT_FALSE(Launch("C:\\missing doc.txt", "-p", "hide"));
  EXPECT_EQ(Events(), (EventList{fake::Open("C:\\missing doc.txt", "-p", ShowState::Hidden),
                                 fake::Write(Bullet() + "<C:\\missing doc.txt> failed!" + Eol()),
                                 fake::Write(Bullet() + "C:\\missing doc.txt: " + reason + Eol())}));
}

// Output waiting in the buffer for a file or a pipe is handed over before any
// start, so that what the started program writes comes after it.
class HandOverTest : public LaunchEntryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HandOverTest, BufferedOutputIsHandedOverBeforeTheStart) {
  // Blocks output holds the line, as the empty writes below confirm, until a start hands it over.
  UseOutput(platform::OutputKind::Blocks);
  PrintLine({Text("run line")});
  EXPECT_TRUE(fake::state.writes.empty());
  Launch("tool", "", GetParam());
  ASSERT_GE(Events().size(), 2u);
  // The handed-over line comes first, then the start itself: a Wait for "wait", an Open for any
  // other word.
  EXPECT_EQ(Events()[0], fake::Write("run line" + Eol()));
  EXPECT_EQ(Events()[1].kind,
            std::string(GetParam()) == "wait" ? Event::Kind::Wait : Event::Kind::Open);
}

// "other" is no mode word, yet it still goes to the desktop like "normal".
INSTANTIATE_TEST_SUITE_P(Modes, HandOverTest, ::testing::Values("wait", "normal", "other"));

TEST_F(LaunchEntryTest, RefusedHandOverEndsTheRunBeforeTheStart) {
  // With writes failing from the first, the hand-over throws EInOutError and the failed write is
  // the only event: no start follows.
  fake::state.failFromWrite = 0;
  UseOutput(platform::OutputKind::Blocks);
  PrintLine({Text("run line")});
  EXPECT_THROW(Launch("tool", "", "wait"), EInOutError);
  EXPECT_EQ(Events(), EventList{fake::WriteFailed()});
}

}  // namespace
