#include "chain/run_chain.h"

#include "chain/time_stamp.h"
#include "platform/fake_fixture.h"

namespace {

using platform::ShowState;
using EventList = std::vector<fake::Event>;

class RunChainTest : public FakePlatformTest {
 protected:
  void SetUp() override {
    FakePlatformTest::SetUp();
    UseOutput(platform::OutputKind::Console);
    InitTimeStampLocale();  // the fallbacks: 12/9/02 2:03:05 pm
  }
  std::string RunLine(const std::string& name) {
    return Bullet() + "12/9/02 2:03:05 pm Run: " + name + Eol();
  }
};

TEST_F(RunChainTest, EmptyTableDoesNothing) {
  ChainTable[3] = {"", "-x", "wait", 30};
  EXPECT_TRUE(RunChain());
  EXPECT_TRUE(Events().empty());
}

TEST_F(RunChainTest, OneEntryGoesLineTitleStartPause) {
  ChainTable[0] = {"tool.exe", "-x", "wait", 1};
  EXPECT_TRUE(RunChain());
  EXPECT_EQ(Events(), (EventList{fake::Clock(), fake::Write(RunLine("tool.exe")),
                                 fake::Title("Ordovan [run: tool.exe]"),
                                 fake::Wait("tool.exe", "-x"),
                                 fake::Write(Bullet() + "<\"tool.exe\" -x> done!" + Eol()),
                                 fake::Write(Bullet() + "Sleep:  1\r"),
                                 fake::Title("Ordovan [sleep:1]"), fake::Sleep(1000)}));
}

TEST_F(RunChainTest, OnlyFilledSlotsRunInSlotOrder) {
  ChainTable[6] = {"seven.html", "", "max", 0};
  ChainTable[1] = {"two.exe", "a b", "normal", -3};
  ChainTable[9] = {"   ", "", "hide", 0};  // blanks are a name like any other
  EXPECT_TRUE(RunChain());
  EXPECT_EQ(Events(),
            (EventList{fake::Clock(), fake::Write(RunLine("two.exe")),
                       fake::Title("Ordovan [run: two.exe]"),
                       fake::Open("two.exe", "a b", ShowState::Shown),
                       fake::Clock(), fake::Write(RunLine("seven.html")),
                       fake::Title("Ordovan [run: seven.html]"),
                       fake::Open("seven.html", "", ShowState::Maximized),
                       fake::Clock(), fake::Write(RunLine("   ")), fake::Title("Ordovan [run:    ]"),
                       fake::Open("   ", "", ShowState::Hidden)}));
}

TEST_F(RunChainTest, FailedStartIsReportedAndTheChainGoesOn) {
  fake::state.unstartable = {"gone.exe"};
  ChainTable[0] = {"gone.exe", "", "wait", 1};
  ChainTable[1] = {"gone.exe", "", "wait", 0};
  ChainTable[2] = {"next.exe", "", "wait", 0};
  EXPECT_FALSE(RunChain());
  const std::string failed = Bullet() + "<\"gone.exe\" > failed!" + Eol();
  EXPECT_EQ(fake::state.writes,
            (std::vector<std::string>{RunLine("gone.exe"), failed, Bullet() + "Sleep:  1\r",
                                      RunLine("gone.exe"), failed, RunLine("next.exe"),
                                      Bullet() + "<\"next.exe\" > done!" + Eol()}));
}

TEST_F(RunChainTest, TimeStampIsReadForEachSlotWithTheRunsLocale) {
  LocaleSettings locale;
  locale.shortDate = "yyyy-mm-dd";
  locale.clock24 = true;
  locale.hourLeadingZero = true;
  fake::state.locale = locale;
  InitTimeStampLocale();
  fake::state.locale = LocaleSettings{};  // later changes do not count
  fake::state.clock = {2026, 12, 11, 5, 0, 0, 0};
  ChainTable[0] = {"midnight.exe", "", "hide", 0};
  EXPECT_TRUE(RunChain());
  EXPECT_EQ(fake::state.writes.front(), Bullet() + "2026-12-11 Run: midnight.exe" + Eol());
}

}  // namespace
