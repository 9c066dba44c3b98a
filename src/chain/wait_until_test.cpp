#include "chain/wait_until.h"

#include "chain/pause_seconds.h"
#include "chain/run_chain.h"
#include "chain/time_stamp.h"
#include "main/end_program.h"
#include "main/program_flow.h"
#include "support/fake_fixture.h"
#include "text/command_line.h"

namespace {

using EventList = std::vector<fake::Event>;

class WaitUntilTest : public FakePlatformTest {
 protected:
  void SetUp() override {
    FakePlatformTest::SetUp();
    UseOutput(platform::OutputKind::Console);
    InitTimeStampLocale();
  }
  static std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const fake::Event& event : Events()) {
      if (event.kind == fake::Event::Kind::Write) lines.push_back(event.text);
    }
    return lines;
  }
  // The condition of an entry whose Until is text, beside the fake's program.
  static ConditionCheck CheckOf(const std::string& text) {
    Slot slot;
    slot.Until = text;
    return ConditionCheck(EntryOf(slot));
  }
  static std::string Row(const char* count) { return Bullet() + "Sleep: " + count + "\r"; }
};

TEST_F(WaitUntilTest, APortThatOpensAfterTwoSecondsEndsThePauseThen) {
  fake::state.holdsFrom["port:localhost:8080"] = 2000;
  ConditionCheck check = CheckOf("port:localhost:8080");
  EXPECT_TRUE(PauseUntil(check, 10));
  EXPECT_EQ(fake::state.sleptMilliseconds, 2000);
  EXPECT_EQ(Lines(), (std::vector<std::string>{Row("10"), Row(" 9"),
                                               Bullet() + "Ready: port:localhost:8080 (2 s)" + Eol()}));
  // The ready line takes the row's place.
  EXPECT_EQ(Events()[Events().size() - 2], fake::ClearRow());
  // Checked at once, then every 250 ms.
  EXPECT_EQ(fake::state.conditionChecks, 9);
}

TEST_F(WaitUntilTest, AConditionThatHoldsAtOnceMakesNoPause) {
  fake::state.holdsFrom["network"] = 0;
  ConditionCheck check = CheckOf("network");
  EXPECT_TRUE(PauseUntil(check, 30));
  EXPECT_EQ(fake::state.sleptMilliseconds, 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{Bullet() + "Ready: network (0 s)" + Eol()});
}

TEST_F(WaitUntilTest, AConditionThatNeverHoldsWaitsTheWholeTime) {
  ConditionCheck check = CheckOf("process:never");
  EXPECT_FALSE(PauseUntil(check, 3));
  EXPECT_EQ(fake::state.sleptMilliseconds, 3000);
  EXPECT_EQ(Lines().back(), Bullet() + "Not ready: process:never (3 s)" + Eol());
  EXPECT_EQ(fake::state.titles.back(), "Ordovan [sleep:1]");
}

// What cannot be told here is never ready: the whole Time passes.
class NeverToldTest : public WaitUntilTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NeverToldTest, WaitsTheWholeTime) {
  fake::state.holdsFrom[GetParam()] = 0;
  ConditionCheck check = CheckOf(GetParam());
  EXPECT_FALSE(PauseUntil(check, 2));
  EXPECT_EQ(fake::state.sleptMilliseconds, 2000);
  EXPECT_EQ(fake::state.conditionChecks, 0);
}

// An unknown word; on POSIX a window or the tray; a malformed port.
INSTANTIATE_TEST_SUITE_P(Conditions, NeverToldTest,
                         ::testing::Values("sleep:5", "Network", kWindowsBuild ? "port:x" : "tray",
                                           kWindowsBuild ? "port:[::1" : "window:Mail"));

TEST_F(WaitUntilTest, ZeroOrLessWaitsForNothing) {
  ConditionCheck check = CheckOf("network");
  EXPECT_TRUE(PauseUntil(check, 0));
  EXPECT_TRUE(PauseUntil(check, -5));
  EXPECT_TRUE(Events().empty());
}

TEST_F(WaitUntilTest, ALogGetsOneLineForThePauseAndOneForItsEnd) {
  UseOutput(platform::OutputKind::Lines);
  fake::state.holdsFrom["process:syncthing"] = 1500;
  ConditionCheck check = CheckOf("process:syncthing");
  EXPECT_TRUE(PauseUntil(check, 10));
  EXPECT_EQ(Lines(), (std::vector<std::string>{Bullet() + "Sleep: 10" + Eol(),
                                               Bullet() + "Ready: process:syncthing (2 s)" + Eol()}));
}

TEST_F(WaitUntilTest, IdleHoldsAfterTheMachineStayedQuietLongEnough) {
  // Busy then quiet: each sample adds 100 units of processor time, of
  // which 90 busy for the first three samples, then 5.
  std::uint64_t busy = 0, total = 0;
  for (int i = 0; i < 40; ++i) {
    busy += i < 3 ? 90 : 5;
    total += 100;
    fake::state.busy.push_back({busy, total, {}});
  }
  ConditionCheck check = CheckOf("idle:20:2");
  EXPECT_TRUE(PauseUntil(check, 30));
  // The first sample, at 0 s, has nothing to compare with; those at 0.5 and
  // 1 s are busy; from 1 s on the machine is quiet, for 2 s in a row at 3 s.
  EXPECT_EQ(fake::state.sleptMilliseconds, 3000);
  EXPECT_EQ(Lines().back(), Bullet() + "Ready: idle:20:2 (3 s)" + Eol());
}

TEST_F(WaitUntilTest, ABusyDiskKeepsTheMachineFromIdle) {
  std::uint64_t total = 0, disk = 0;
  for (int i = 0; i < 40; ++i) {
    total += 100;
    disk += 400;  // busy 400 ms of every 500
    fake::state.busy.push_back({0, total, {{"sda", disk}}});
  }
  ConditionCheck check = CheckOf("idle");
  EXPECT_FALSE(PauseUntil(check, 6));
}

// settled: the started program with its children used at most 5 % of a core
// over the window, or has ended; a start that left nothing holds at once.
TEST_F(WaitUntilTest, SettledWaitsForTheStartedProgramToGoQuiet) {
  struct Case {
    const char* condition;
    std::vector<std::pair<std::uint64_t, int>> usage;  // from when, microseconds per millisecond
    bool ready;
    int milliseconds;  // the pause's length on the clock
  };
  const Case cases[] = {
      // A whole core for 1.5 s, then quiet: 1.5 s and the 150 ms window.
      {"settled", {{0, 1000}, {1500, 0}}, true, 1700},
      {"settled:1000", {{0, 1000}, {1500, 0}}, true, 2500},
      // 4 % of a core stays under the 5 % mark; 6 % does not.
      {"settled", {{0, 40}}, true, 200},
      {"settled", {{0, 60}}, false, 5000},
      // A program that ends has settled.
      {"settled", {{0, 1000}, {800, -1}}, true, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    fake::Reset();
    UseOutput(platform::OutputKind::Console);
    fake::state.usage[7] = c.usage;
    ConditionCheck check = CheckOf(c.condition);
    check.Watch(7);
    EXPECT_EQ(PauseUntil(check, 5), c.ready);
    EXPECT_EQ(fake::state.monotonicMilliseconds, static_cast<std::uint64_t>(c.milliseconds));
  }
  // Nothing to watch: a program waited for, a failed start, a gate.
  fake::Reset();
  UseOutput(platform::OutputKind::Console);
  ConditionCheck nothing = CheckOf("settled");
  EXPECT_TRUE(PauseUntil(nothing, 5));
  EXPECT_EQ(fake::state.monotonicMilliseconds, 0u);
}

// The busiest disk is the one busiest since the last sample, not the one
// with the largest count since the machine started.
TEST_F(WaitUntilTest, ADiskBusyNowCountsThoughAnotherHasTheLargerCount) {
  std::uint64_t total = 0, now = 0;
  for (int i = 0; i < 40; ++i) {
    total += 100;
    now += 500;  // busy the whole time
    fake::state.busy.push_back({0, total, {{"sda", 900000000}, {"sdb", now}}});
  }
  ConditionCheck check = CheckOf("idle:20:2");
  EXPECT_FALSE(PauseUntil(check, 5));
  EXPECT_EQ(Lines().back(), Bullet() + "Not ready: idle:20:2 (5 s)" + Eol());
}

// A pause ends when its Time has passed on the clock, whatever its checks
// and steps cost.
TEST_F(WaitUntilTest, SlowChecksAndStepsDoNotLengthenAPause) {
  fake::state.millisecondsPerTitle = 300;
  fake::state.millisecondsPerCheck = 180;
  ConditionCheck check = CheckOf("process:never");
  EXPECT_FALSE(PauseUntil(check, 10));
  EXPECT_EQ(fake::state.monotonicMilliseconds, 10000u);
  fake::state.monotonicMilliseconds = 0;
  PauseSeconds(10);
  EXPECT_EQ(fake::state.monotonicMilliseconds, 10000u);
}

// In the chain: a gate waits without starting anything, an entry's pause
// ends early, and a condition not met in time makes the exit status 5.
TEST_F(WaitUntilTest, GatesAndConditionsInTheChain) {
  fake::state.holdsFrom["file:C:\\Chain\\ready.flag"] = 1000;  // beside the program
  table[0] = {"", "", "", 5, "", "", "", "file:ready.flag"};
  table[1] = {"tool.exe", "", "hide", 4, "", "", "", "process:never"};
  ChainResult result = RunChain(TableChain());
  EXPECT_TRUE(result.everyStartSucceeded);
  EXPECT_FALSE(result.everyConditionMet);
  std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], Bullet() + "12/9/02 2:03:05 pm Wait: file:ready.flag" + Eol());
  EXPECT_EQ(lines[1], Row(" 5"));
  EXPECT_EQ(lines[2], Bullet() + "Ready: file:ready.flag (1 s)" + Eol());
  EXPECT_EQ(lines[3], Bullet() + "12/9/02 2:03:05 pm Run: tool.exe" + Eol());
  EXPECT_EQ(lines.back(), Bullet() + "Not ready: process:never (4 s)" + Eol());
}

class NotReadyStatusTest : public FakePlatformTest {};

TEST_F(NotReadyStatusTest, Is5) {
  fake::state.files["C:\\Chain\\ordovan.ini"] = "[File1]\nName=a.exe\nSize=wait\nTime=1\nUntil=network\n";
  EXPECT_EQ(RunUntilEnd(RunProgram), kExitNotReady);
}

TEST_F(NotReadyStatusTest, AFailedStartStillWins) {
  fake::state.files["C:\\Chain\\ordovan.ini"] =
      "[File1]\nName=a.exe\nSize=wait\nTime=1\nUntil=network\n[File2]\nName=gone.exe\nSize=wait\n";
  fake::state.unstartable = {"gone.exe"};
  EXPECT_EQ(RunUntilEnd(RunProgram), kExitStartFailed);
}

}  // namespace
