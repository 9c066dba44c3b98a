/*
 * Checks that LoadConfig turns the first argument and the program directory into a chain-file
 * path, reads every slot from that file, and reports a missing file with where and why. Each test
 * first fills the fake platform state: files, environment, unreadable paths and the first
 * argument. It then calls Load as a run would and inspects the chain together with what the fake
 * recorded: events, profile reads and writes. LoadConfigTest opens a console output before each
 * test. Slot maps the 1-based slot numbers of the File sections onto the zero-based slots array.
 */
#include "config/load_config.h"

#include "support/fake_fixture.h"

namespace {

class LoadConfigTest : public FakePlatformTest {
 protected:
  void SetUp() override {
    FakePlatformTest::SetUp();
    UseOutput(platform::OutputKind::Console);
  }
  // Loads the chain as a run does, from the fake's first argument.
  static LoadedConfig Load() { return LoadConfig(fake::state.firstArgument, fake::state.location.directory); }
  // The number must lie between 1 and the slot count, because number 1 is slots[0].
  static const ChainEntry& Slot(const LoadedConfig& config, int number) { return config.chain->slots[number - 1]; }
};

TEST(ConfigPath, AppendsARelativeArgumentToTheProgramDirectoryUnchanged) {
  EXPECT_EQ(ConfigPath("C:\\Chain\\", ""), "C:\\Chain\\ordovan.ini");
  EXPECT_EQ(ConfigPath("C:\\Chain\\", "sub\\night.ini"), "C:\\Chain\\sub\\night.ini");
  // A leading backslash with no drive does not count as absolute, so the argument is appended
  // after the directory's own trailing backslash, which doubles the separator.
  EXPECT_EQ(ConfigPath("C:\\Chain\\", "\\abs.ini"), "C:\\Chain\\\\abs.ini");
  // A drive letter without a backslash after it still counts as relative.
  EXPECT_EQ(ConfigPath("C:\\Chain\\", "D:a.ini"), "C:\\Chain\\D:a.ini");
  // With an empty program directory, the relative argument is all there is.
  EXPECT_EQ(ConfigPath("", "a.ini"), "a.ini");
}

TEST(ConfigPath, TakesAnAbsoluteArgumentAsItStands) {
#ifdef _WIN32
  EXPECT_EQ(ConfigPath("C:\\Chain\\", "D:\\chains\\a.ini"), "D:\\chains\\a.ini");
  EXPECT_EQ(ConfigPath("C:\\Chain\\", "\\\\server\\a.ini"), "\\\\server\\a.ini");
  // On Windows a path rooted with a forward slash does not count as absolute.
  EXPECT_EQ(ConfigPath("C:\\Chain\\", "/home/a.ini"), "C:\\Chain\\/home/a.ini");
#else
  EXPECT_EQ(ConfigPath("/opt/ordovan/", "/home/me/a.ini"), "/home/me/a.ini");
  // On POSIX a drive-letter path is relative.
  EXPECT_EQ(ConfigPath("/opt/ordovan/", "D:\\chains\\a.ini"), "/opt/ordovan/D:\\chains\\a.ini");
#endif
}

TEST_F(LoadConfigTest, FillsTheChainFromTheDefaultFileWithEveryValueAndItsLine) {
  fake::state.files["C:\\Chain\\ordovan.ini"] =
      "[File1]\r\nName=C:\\Tools\\backup.exe\r\nCmdS=/quiet\r\nSize=wait\r\nTime=5\r\n"
      "[File3]\r\nName=C:\\Docs\\report.html\r\nSize=max\r\nTime=10\r\ndir=C:\\Docs\r\n"
      "Expand=\"yes\"\r\n"
      "[File12]\r\nName=never.exe\r\n";
  LoadedConfig config = Load();
  ASSERT_TRUE(config.chain);
  EXPECT_EQ(config.path, "C:\\Chain\\ordovan.ini");
  const ChainEntry& first = Slot(config, 1);
  EXPECT_EQ(first.Value(ChainKey::Name), "C:\\Tools\\backup.exe");
  EXPECT_EQ(first.Value(ChainKey::CmdS), "/quiet");
  EXPECT_EQ(first.mode, Mode::Wait);
  EXPECT_EQ(first.pause, 5);
  EXPECT_EQ(first.sectionLine, 1);
  EXPECT_EQ(first.Line(ChainKey::Name), 2);
  EXPECT_EQ(first.Line(ChainKey::Time), 5);
  EXPECT_EQ(first.Line(ChainKey::Dir), 0);
  const ChainEntry& third = Slot(config, 3);
  EXPECT_EQ(third.Value(ChainKey::Name), "C:\\Docs\\report.html");
  EXPECT_EQ(third.Value(ChainKey::CmdS), "");
  EXPECT_EQ(third.mode, Mode::Max);
  EXPECT_EQ(third.pause, 10);
  EXPECT_EQ(third.Value(ChainKey::Dir), "C:\\Docs");
  EXPECT_EQ(third.Line(ChainKey::Dir), 10);  // the key matches in any letter case
  EXPECT_TRUE(third.expand);                  // the reader drops the quotation marks
  EXPECT_FALSE(third.skipRunning);
  // Slots without a section still get their number but stay empty, with no start, no gate and no
  // pause.
  for (int slot : {2, 4, 5, 6, 7, 8, 9, 10, 11}) {
    const ChainEntry& entry = Slot(config, slot);
    EXPECT_FALSE(entry.Starts() || entry.IsGate()) << slot;
    EXPECT_EQ(entry.pause, 0) << slot;
    EXPECT_EQ(entry.number, slot);
  }
  // Every key is asked for in every slot, even in slots whose section is absent.
  EXPECT_EQ(fake::state.profileReads, static_cast<int>(11 * kChainKeyCount));  // every key of the key table, in 11 sections
  EXPECT_TRUE(fake::state.writes.empty());
}

TEST_F(LoadConfigTest, CutsLongValuesAndReadsPausesByTheNumberRules) {
  fake::state.firstArgument = "sub\\night.ini";
  // $FFFFFFFF is read as a 32-bit two's-complement value, so it gives -1. The trailing "s" makes
  // "5s" no number.
  fake::state.files["C:\\Chain\\sub\\night.ini"] =
      "[File7]\nName=" + std::string(3000, 'n') + "\nTime=$FFFFFFFF\n[File8]\nName=x\nTime=5s\n";
  LoadedConfig config = Load();
  ASSERT_TRUE(config.chain);
  // The reader cuts the 3000 characters to 2047.
  EXPECT_EQ(Slot(config, 7).Value(ChainKey::Name), std::string(2047, 'n'));
  EXPECT_EQ(Slot(config, 7).pause, -1);
  EXPECT_EQ(Slot(config, 8).pause, 0);
  EXPECT_EQ(Slot(config, 8).Value(ChainKey::Time), "5s");  // as written, for --check
}

// Under Expand=yes a start gets its texts with the variables' values; a
// relative Dir or file: condition is beside the program, as the chain file is.
TEST_F(LoadConfigTest, WorksOutTheStartsTextsOnce) {
  fake::state.environment = {{"APPS", "C:\\Apps"}};
  // The build's own variable syntax: percent signs on Windows, a dollar sign elsewhere.
  const std::string variable = kWindowsBuild ? "%APPS%" : "$APPS";
  fake::state.files["C:\\Chain\\ordovan.ini"] =
      "[File1]\nName=" + variable + "\\tool.exe\nCmdS=" + variable + " %NOPE% $NOPE\nDir=work\n"
      "Expand=yes\nUntil=file:ready.flag\nTime=3\nSkip=running\nSize=hide\n"
      "[File2]\nName=" + variable + "\nExpand=Yes\n"
      "[File3]\nUntil=Network\n";
  LoadedConfig config = Load();
  ASSERT_TRUE(config.chain);
  const ChainEntry& entry = Slot(config, 1);
  EXPECT_EQ(entry.name, "C:\\Apps\\tool.exe");
  // Names without a value stay as written, and so does the other system's syntax.
  EXPECT_EQ(entry.cmdS, kWindowsBuild ? "C:\\Apps %NOPE% $NOPE" : "C:\\Apps %NOPE% $NOPE");
  // Each build meets NOPE in its own syntax; it is noted once.
  EXPECT_EQ(entry.unset, std::vector<std::string>{"NOPE"});
  // The relative Dir is joined to the program directory, which ends in its separator.
  EXPECT_EQ(entry.dir, "C:\\Chain\\work");
  EXPECT_EQ(entry.untilPath, "C:\\Chain\\ready.flag");
  EXPECT_TRUE(entry.until.valid);
  EXPECT_EQ(entry.mode, Mode::Hide);
  EXPECT_TRUE(entry.skipRunning);
  EXPECT_EQ(Slot(config, 2).name, variable);  // only "yes" expands
  // Slot 3 is a gate although its condition does not parse.
  EXPECT_TRUE(Slot(config, 3).IsGate());
  EXPECT_FALSE(Slot(config, 3).until.valid);
}

TEST_F(LoadConfigTest, OpensTheReaderOnceAndClosesItAfterReading) {
  fake::state.files["C:\\Chain\\ordovan.ini"] = "[File1]\nName=a\n";
  LoadedConfig config = Load();
  // The reader is opened once and closed once, with nothing between that the fake records as an
  // event.
  EXPECT_EQ(fake::state.events, (std::vector<fake::Event>{fake::ConfigOpen("C:\\Chain\\ordovan.ini"),
                                                          fake::ConfigClose()}));
  EXPECT_EQ(Slot(config, 1).Value(ChainKey::Name), "a");
}

TEST_F(LoadConfigTest, ClosesTheReaderAlsoWhenAReadFails) {
  fake::state.files["C:\\Chain\\ordovan.ini"] = "";
  // The fake throws bad_alloc from a profile read. The close must still follow as the last event.
  fake::state.profileReadRunsOutOfMemory = true;
  EXPECT_THROW(Load(), std::bad_alloc);
  EXPECT_FALSE(fake::state.profileOpen);
  EXPECT_EQ(fake::state.events.back(), fake::ConfigClose());
}

// One way the chain file can be missing: the argument, the failure the fake reports for its path,
// and the expected "path: reason" text.
struct MissingCase {
  const char* argument;
  platform::ConfigMissing why;
  const char* reason;
};

class MissingConfigTest : public LoadConfigTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingConfigTest, SaysWhereAndWhyAndReadsNothing) {
  const MissingCase& c = GetParam();
  fake::state.firstArgument = c.argument;
  // No entry is needed when a path is absent from the files, because it is then simply missing.
  if (c.why != platform::ConfigMissing::NoSuchFile) {
    fake::state.unreadable[std::string("C:\\Chain\\") + c.argument] = c.why;
  }
  LoadedConfig config = Load();
  EXPECT_FALSE(config.chain);
  EXPECT_EQ(config.path + ": " + MissingReason(config), c.reason);
  // A missing file leads to no profile read and no output at all.
  EXPECT_EQ(fake::state.profileReads, 0);
  EXPECT_TRUE(fake::state.writes.empty());
}

// The cases are an empty argument, which falls back to the default name, a directory, and a file
// the system refuses, where the system's message is shown in parentheses.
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
  // An absolute path in the syntax of the build's own system.
  const std::string absolute = "D:\\chains\\a.ini";
#else
  const std::string absolute = "/home/me/chains/a.ini";
#endif
  fake::state.firstArgument = absolute;
  fake::state.files[absolute] = "[File1]\nName=x\n";
  LoadedConfig config = Load();
  ASSERT_TRUE(config.chain);
  EXPECT_EQ(Slot(config, 1).Value(ChainKey::Name), "x");
}

}  // namespace
