#include "chain/pause_seconds.h"

#include "support/fake_fixture.h"

namespace {

class PauseSecondsTest : public FakePlatformTest {
 protected:
  void SetUp() override {
    FakePlatformTest::SetUp();
    UseOutput(platform::OutputKind::Console);
  }
};

// The console text of one step: bullet, "Sleep: ", the count in two columns, CR.
std::string Step(const char* count) { return std::string(kBullet) + "Sleep: " + count + "\r"; }

TEST_F(PauseSecondsTest, NothingHappensForZeroOrLess) {
  for (int seconds : {0, -5, -2147483647 - 1}) {
    PauseSeconds(seconds);
    EXPECT_TRUE(Events().empty()) << seconds;
  }
}

TEST_F(PauseSecondsTest, EachStepWritesThenSetsTheTitleThenSleeps) {
  PauseSeconds(3);
  // Each later step blanks the row the earlier one left.
  EXPECT_EQ(Events(), (std::vector<fake::Event>{
                          fake::Write(Step(" 3")), fake::Title("Ordovan [sleep:3]"), fake::Sleep(1000),
                          fake::ClearRow(), fake::Write(Step(" 2")), fake::Title("Ordovan [sleep:2]"),
                          fake::Sleep(1000), fake::ClearRow(), fake::Write(Step(" 1")),
                          fake::Title("Ordovan [sleep:1]"), fake::Sleep(1000)}));
}

// A Windows file or pipe gets the pause as one line too: rows ended by a
// lone carriage return would show as one line per second in Notepad and as
// a single joined line to find and more.
TEST_F(PauseSecondsTest, WindowsFilesAndPipesGetThePauseAsOneLine) {
  for (platform::OutputKind kind : {platform::OutputKind::Blocks, platform::OutputKind::CharDevice}) {
    fake::Reset();
    UseOutput(kind);
    PauseSeconds(2);
    FinalWriteOut();
    EXPECT_EQ(fake::state.Output(), Bullet() + "Sleep:  2" + Eol());
    EXPECT_EQ(fake::state.sleptMilliseconds, 2000);
  }
}

// A log or a pipe gets one whole line when the pause begins, no rows and no
// carriage return; the title and the seconds are as on a console.
TEST_F(PauseSecondsTest, LinesGetTheFirstStepAsOneLine) {
  UseOutput(platform::OutputKind::Lines);
  PauseSeconds(3);
  EXPECT_EQ(Events(), (std::vector<fake::Event>{
                          fake::Write(Bullet() + "Sleep:  3" + Eol()), fake::Title("Ordovan [sleep:3]"),
                          fake::Sleep(1000), fake::Title("Ordovan [sleep:2]"), fake::Sleep(1000),
                          fake::Title("Ordovan [sleep:1]"), fake::Sleep(1000)}));
}

struct CountCase {
  int seconds;
  const char* first;
};

class CountDownTest : public PauseSecondsTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountDownTest, CountsDownInTwoColumnsWithoutCutting) {
  const CountCase& c = GetParam();
  PauseSeconds(c.seconds);
  const auto& writes = fake::state.writes;
  ASSERT_EQ(writes.size(), static_cast<std::size_t>(c.seconds));
  EXPECT_EQ(writes.front(), Step(c.first));
  EXPECT_EQ(writes.back(), Step(" 1"));
  EXPECT_EQ(fake::state.titles.front(), "Ordovan [sleep:" + std::to_string(c.seconds) + "]");
  EXPECT_EQ(fake::state.titles.back(), "Ordovan [sleep:1]");
  EXPECT_EQ(fake::state.sleptMilliseconds, c.seconds * 1000);
}

INSTANTIATE_TEST_SUITE_P(Lengths, CountDownTest,
                         ::testing::Values(CountCase{1, " 1"}, CountCase{9, " 9"},
                                           CountCase{10, "10"}, CountCase{100, "100"},
                                           CountCase{1234, "1234"}));

TEST_F(PauseSecondsTest, TheStepsOfAHundredSecondsAreOneByteLongerUntil99) {
  PauseSeconds(100);
  const auto& writes = fake::state.writes;
  EXPECT_EQ(writes[0], Step("100"));
  EXPECT_EQ(writes[1], Step("99"));
  EXPECT_EQ(writes[90], Step("10"));
  EXPECT_EQ(writes[91], Step(" 9"));
  EXPECT_EQ(writes[0].size(), writes[1].size() + 1);
  EXPECT_EQ(fake::state.titles[91], "Ordovan [sleep:9]");
}

}  // namespace
