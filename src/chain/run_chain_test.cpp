#include "chain/run_chain.h"

#include "chain/time_stamp.h"
#include "support/fake_fixture.h"
#include "text/command_line.h"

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
  table[3] = {"", "-x", "wait", 30};
  EXPECT_TRUE(RunChain(TableChain()).everyStartSucceeded);
  EXPECT_TRUE(Events().empty());
}

TEST_F(RunChainTest, OneEntryGoesLineTitleStartPause) {
  table[0] = {"tool.exe", "-x", "wait", 1};
  EXPECT_TRUE(RunChain(TableChain()).everyStartSucceeded);
  EXPECT_EQ(Events(), (EventList{fake::Clock(), fake::Write(RunLine("tool.exe")),
                                 fake::Title("Ordovan [run: tool.exe]"),
                                 fake::Wait("tool.exe", "-x"),
                                 fake::Write(Bullet() + "<\"tool.exe\" -x> done!" + Eol()),
                                 fake::Write(Bullet() + "Sleep:  1\r"),
                                 fake::Title("Ordovan [sleep:1]"), fake::Sleep(1000)}));
}

TEST_F(RunChainTest, OnlyFilledSlotsRunInSlotOrder) {
  table[6] = {"seven.html", "", "max", 0};
  table[1] = {"two.exe", "a b", "normal", -3};
  table[9] = {"   ", "", "hide", 0};  // blanks are a name like any other
  EXPECT_TRUE(RunChain(TableChain()).everyStartSucceeded);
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
  table[0] = {"gone.exe", "", "wait", 1};
  table[1] = {"gone.exe", "", "wait", 0};
  table[2] = {"next.exe", "", "wait", 0};
  EXPECT_FALSE(RunChain(TableChain()).everyStartSucceeded);
  const std::string failed = Bullet() + "<\"gone.exe\" > failed!" + Eol();
  const std::string why = Bullet() + "gone.exe: No such file or directory" + Eol();
  EXPECT_EQ(fake::state.writes,
            (std::vector<std::string>{RunLine("gone.exe"), failed, why, Bullet() + "Sleep:  1\r",
                                      RunLine("gone.exe"), failed, why, RunLine("next.exe"),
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
  table[0] = {"midnight.exe", "", "hide", 0};
  EXPECT_TRUE(RunChain(TableChain()).everyStartSucceeded);
  EXPECT_EQ(fake::state.writes.front(), Bullet() + "2026-12-11 Run: midnight.exe" + Eol());
}

// The optional keys: Dir, Expand, Skip.

TEST_F(RunChainTest, DirIsTheFolderTheEntryStartsIn) {
  const std::string absolute = kWindowsBuild ? "D:\\abs" : "/abs";
  fake::state.folders = {"C:\\Chain\\work", absolute};
  table[0] = {"tool.exe", "-x", "wait", 0, "work"};   // beside the program
  table[1] = {"doc.txt", "", "normal", 0, absolute};
  table[2] = {"tool.exe", "", "hide", 0, "missing"};  // a start there fails
  EXPECT_FALSE(RunChain(TableChain()).everyStartSucceeded);
  std::vector<fake::Event> starts;
  for (const fake::Event& event : Events()) {
    if (event.kind == fake::Event::Kind::Wait || event.kind == fake::Event::Kind::Open) starts.push_back(event);
  }
  // No start is tried in a folder that is not there.
  EXPECT_EQ(starts, (EventList{fake::Wait("tool.exe", "-x", "C:\\Chain\\work"),
                               fake::Open("doc.txt", "", ShowState::Shown, absolute)}));
  EXPECT_EQ(fake::state.writes.back(), Bullet() + "C:\\Chain\\missing: no such folder (Dir)" + Eol());
}

TEST_F(RunChainTest, ExpandYesExpandsNameCmdSAndDirAndTheRunLineShowsIt) {
#ifdef _WIN32
  table[0] = {"%APPS%\\tool.exe", "%WORK% %NOPE%", "wait", 0, "%WORK%", "yes"};
  const std::string name = "C:\\Apps\\tool.exe";
  const std::string parameters = "C:\\Work %NOPE%";
#else
  table[0] = {"$APPS/tool", "${WORK} $NOPE", "wait", 0, "~/w", "yes"};
  const std::string name = "C:\\Apps/tool";
  const std::string parameters = "C:\\Work $NOPE";
#endif
  table[1] = table[0];
  table[1].Expand = "Yes";  // only "yes" expands
  table[1].Dir = "";
  fake::state.environment = {{"APPS", "C:\\Apps"}, {"WORK", "C:\\Work"}, {"HOME", "/home/me"}};
  fake::state.folders = {"C:\\Work", "/home/me/w"};
  // The program as each system finds it: Windows adds ".exe"; POSIX looks in Dir.
  fake::state.programs = {"C:\\Apps\\tool.exe", "/home/me/w/C:\\Apps/tool"};
  // The second entry, not expanded, names no program.
  EXPECT_FALSE(RunChain(TableChain()).everyStartSucceeded);
  EXPECT_EQ(fake::state.writes[0], RunLine(name));
  EXPECT_EQ(fake::state.titles[0], "Ordovan [run: " + name + "]");
  EXPECT_EQ(Events()[3], fake::Wait(name, parameters, kWindowsBuild ? "C:\\Work" : "/home/me/w"));
  EXPECT_EQ(fake::state.writes[2], RunLine(table[1].Name));
}

TEST_F(RunChainTest, SkipRunningSkipsARunningProgramWithoutItsPause) {
  fake::state.programs = {"tray.exe", "other.exe"};
  fake::state.running = {fake::state.searchFolder + "tray.exe"};
  table[0] = {"tray.exe", "", "normal", 30, "", "", "running"};
  table[1] = {"other.exe", "", "normal", 0, "", "", "running"};  // not running: started
  table[2] = {"tray.exe", "", "normal", 0, "", "", "Running"};   // only "running" skips
  EXPECT_TRUE(RunChain(TableChain()).everyStartSucceeded);
  EXPECT_EQ(Events(),
            (EventList{fake::Clock(),
                       fake::Write(Bullet() + "12/9/02 2:03:05 pm Skip: tray.exe (already running)" + Eol()),
                       fake::Clock(), fake::Write(RunLine("other.exe")),
                       fake::Title("Ordovan [run: other.exe]"),
                       fake::Open("other.exe", "", ShowState::Shown), fake::Clock(),
                       fake::Write(RunLine("tray.exe")), fake::Title("Ordovan [run: tray.exe]"),
                       fake::Open("tray.exe", "", ShowState::Shown)}));
}

TEST_F(RunChainTest, SkipRunningMeansNothingForADocument) {
  fake::state.running = {"notes.txt"};  // no program: never looked for
  table[0] = {"notes.txt", "", "normal", 0, "", "", "running"};
  EXPECT_TRUE(RunChain(TableChain()).everyStartSucceeded);
  EXPECT_EQ(fake::state.writes[0], RunLine("notes.txt"));
}

}  // namespace
