#include "config/load_config.h"

#include "main/end_program.h"
#include "platform/fake_fixture.h"

namespace {

class LoadConfigTest : public FakePlatformTest {
 protected:
  void SetUp() override {
    FakePlatformTest::SetUp();
    UseOutput(platform::OutputKind::Console);
  }
  static int Load() { return RunUntilEnd(LoadConfig); }
};

TEST(ConfigPath, AppendsARelativeArgumentToTheProgramDirectoryUnchanged) {
  EXPECT_EQ(ConfigPath("C:\\Chain\\", ""), "C:\\Chain\\ordovan.ini");
  EXPECT_EQ(ConfigPath("C:\\Chain\\", "sub\\night.ini"), "C:\\Chain\\sub\\night.ini");
  EXPECT_EQ(ConfigPath("C:\\Chain\\", "\\abs.ini"), "C:\\Chain\\\\abs.ini");
  EXPECT_EQ(ConfigPath("C:\\Chain\\", "D:a.ini"), "C:\\Chain\\D:a.ini");
  EXPECT_EQ(ConfigPath("", "a.ini"), "a.ini");
}

TEST(ConfigPath, TakesAnAbsoluteArgumentAsItStands) {
#ifdef _WIN32
  EXPECT_EQ(ConfigPath("C:\\Chain\\", "D:\\chains\\a.ini"), "D:\\chains\\a.ini");
  EXPECT_EQ(ConfigPath("C:\\Chain\\", "\\\\server\\a.ini"), "\\\\server\\a.ini");
  EXPECT_EQ(ConfigPath("C:\\Chain\\", "/home/a.ini"), "C:\\Chain\\/home/a.ini");
#else
  EXPECT_EQ(ConfigPath("/opt/ordovan/", "/home/me/a.ini"), "/home/me/a.ini");
  EXPECT_EQ(ConfigPath("/opt/ordovan/", "D:\\chains\\a.ini"), "/opt/ordovan/D:\\chains\\a.ini");
#endif
}

TEST_F(LoadConfigTest, FillsTheTableFromTheDefaultFile) {
  fake::state.files["C:\\Chain\\ordovan.ini"] =
      "[File1]\r\nName=C:\\Tools\\backup.exe\r\nCmdS=/quiet\r\nSize=wait\r\nTime=5\r\n"
      "[File3]\r\nName=C:\\Docs\\report.html\r\nSize=max\r\nTime=10\r\ndir=C:\\Docs\r\n"
      "Expand=\"yes\"\r\n"
      "[File12]\r\nName=never.exe\r\n";
  EXPECT_EQ(Load(), -1);
  EXPECT_EQ(ChainTable[0].Name, "C:\\Tools\\backup.exe");
  EXPECT_EQ(ChainTable[0].CmdS, "/quiet");
  EXPECT_EQ(ChainTable[0].Size, "wait");
  EXPECT_EQ(ChainTable[0].Time, 5);
  EXPECT_EQ(ChainTable[2].Name, "C:\\Docs\\report.html");
  EXPECT_EQ(ChainTable[2].CmdS, "");
  EXPECT_EQ(ChainTable[2].Size, "max");
  EXPECT_EQ(ChainTable[2].Time, 10);
  EXPECT_EQ(ChainTable[2].Dir, "C:\\Docs");
  EXPECT_EQ(ChainTable[2].Expand, "yes");
  EXPECT_EQ(ChainTable[2].Skip, "");
  for (int slot : {2, 4, 5, 6, 7, 8, 9, 10, 11}) {
    const ChainEntry& entry = ChainTable[slot - 1];
    EXPECT_TRUE(entry.Name.empty() && entry.CmdS.empty() && entry.Size.empty()) << slot;
    EXPECT_EQ(entry.Time, 0) << slot;
  }
  EXPECT_EQ(fake::state.profileReads, 88);  // Name, CmdS, Size, Time, Dir, Expand, Skip, Until
  EXPECT_TRUE(fake::state.writes.empty());
}

TEST_F(LoadConfigTest, AssignsEveryFieldAndCutsLongValues) {
  for (ChainEntry& entry : ChainTable) entry = {"old", "old", "old", 9};
  fake::state.firstArgument = "sub\\night.ini";
  fake::state.files["C:\\Chain\\sub\\night.ini"] =
      "[File7]\nName=" + std::string(3000, 'n') + "\nTime=$FFFFFFFF\n";
  EXPECT_EQ(Load(), -1);
  EXPECT_EQ(ChainTable[6].Name, std::string(2047, 'n'));
  EXPECT_EQ(ChainTable[6].Time, -1);
  for (int slot = 1; slot <= kChainSlots; ++slot) {
    if (slot == 7) continue;
    EXPECT_EQ(ChainTable[slot - 1].Name, "") << slot;
    EXPECT_EQ(ChainTable[slot - 1].Time, 0) << slot;
  }
}

TEST_F(LoadConfigTest, OpensTheReaderOnceAndClosesItAfterReading) {
  fake::state.files["C:\\Chain\\ordovan.ini"] = "[File1]\nName=a\n";
  EXPECT_EQ(Load(), -1);
  EXPECT_EQ(fake::state.events, (std::vector<fake::Event>{fake::ConfigOpen("C:\\Chain\\ordovan.ini"),
                                                          fake::ConfigClose()}));
  EXPECT_EQ(ChainTable[0].Name, "a");
}

TEST_F(LoadConfigTest, ClosesTheReaderAlsoWhenAReadFails) {
  fake::state.files["C:\\Chain\\ordovan.ini"] = "";
  fake::state.profileReadRunsOutOfMemory = true;
  EXPECT_THROW(Load(), std::bad_alloc);
  EXPECT_FALSE(fake::state.profileOpen);
  EXPECT_EQ(fake::state.events.back(), fake::ConfigClose());
}

struct MissingCase {
  const char* argument;
  platform::ConfigMissing why;
  const char* reason;
};

class MissingConfigTest : public LoadConfigTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingConfigTest, SaysWhereAndWhyAndEndsWithStatus2) {
  const MissingCase& c = GetParam();
  fake::state.firstArgument = c.argument;
  if (c.why != platform::ConfigMissing::NoSuchFile) {
    fake::state.unreadable[std::string("C:\\Chain\\") + c.argument] = c.why;
  }
  EXPECT_EQ(Load(), kExitConfigMissing);
  EXPECT_EQ(fake::state.Output(), Eol() + Bullet() + "Configuration file not specified or not found!" +
                                      Eol() + Bullet() + c.reason + Eol());
  EXPECT_EQ(fake::state.profileReads, 0);
  EXPECT_TRUE(fake::state.titles.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, MissingConfigTest,
    ::testing::Values(MissingCase{"", platform::ConfigMissing::NoSuchFile,
                                  "C:\\Chain\\ordovan.ini: no such file"},
                      MissingCase{"sub", platform::ConfigMissing::NotRegularFile,
                                  "C:\\Chain\\sub: not a regular file"},
                      MissingCase{"locked.ini", platform::ConfigMissing::CannotRead,
                                  "C:\\Chain\\locked.ini: cannot be read (Permission denied)"}));

TEST_F(LoadConfigTest, AnAbsoluteArgumentIsUsedAsItStands) {
#ifdef _WIN32
  const std::string absolute = "D:\\chains\\a.ini";
#else
  const std::string absolute = "/home/me/chains/a.ini";
#endif
  fake::state.firstArgument = absolute;
  fake::state.files[absolute] = "[File1]\nName=x\n";
  EXPECT_EQ(Load(), -1);
  EXPECT_EQ(ChainTable[0].Name, "x");
}

}  // namespace
