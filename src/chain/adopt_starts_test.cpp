/*
 * Tests --adopt on the fake platform: how PlanAdoption turns each kind of logon start into chain
 * values or a reason to leave it alone, the order in which free slots are filled, and whole
 * adopt-then-restore runs. The restore runs must give back every file byte, switch and Run value.
 * AdoptTest builds logon starts by hand and writes desktop files into the fake file system.
 * AdoptRoundTripTest adds a chain file with one slot of its own and three starts for the build's
 * system.
 */
#include "chain/adopt_starts.h"

#include <gtest/gtest.h>

#include "chain/adopt_plan.h"
#include "chain/restore_starts.h"
#include "support/fake_fixture.h"
#include "text/desktop_switch.h"

namespace {

class AdoptTest : public FakePlatformTest {
 protected:
  // Program existence is switched off, so only the names each test puts into fake::state.programs
  // are taken as programs.
  void SetUp() override {
    FakePlatformTest::SetUp();
    fake::state.anyProgramExists = false;
  }

  // Builds a desktop-file start in the user's autostart folder, or in /etc/xdg/autostart for all
  // users, and stores its text in the fake files so that switching it off has a file to change.
  // command is always {"program"}; the expected plans show Name and CmdS taken from Exec= in the
  // text.
  static platform::LogonStart Desktop(const std::string& name, const std::string& body, bool allUsers = false) {
    platform::LogonStart start;
    start.kind = platform::LogonKind::DesktopFile;
    start.allUsers = allUsers;
    start.name = name;
    start.place = (allUsers ? std::string("/etc/xdg/autostart") : fake::state.autostartFolder) + "/" + name;
    start.text = "[Desktop Entry]\nType=Application\n" + body;
    start.command = {"program"};
    fake::state.files[start.place] = start.text;
    return start;
  }
  // A Run value start. Its place is the key path, ": " and the value name, the form the plan
  // writes as From=; the command line itself is in text.
  static platform::LogonStart Run(const std::string& name, const std::string& commandLine, bool allUsers = false) {
    platform::LogonStart start;
    start.kind = platform::LogonKind::RunValue;
    start.allUsers = allUsers;
    start.name = name;
    start.place = std::string(allUsers ? "HKLM" : "HKCU") + "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run: " + name;
    start.text = commandLine;
    start.command = {"program"};
    return start;
  }
  // show is the shortcut's show command; the cases below expect 7 to give Size=min and 3 to give
  // Size=max.
  static platform::LogonStart Shortcut(const std::string& name, const std::string& target, const std::string& arguments,
                                       const std::string& folder, int show) {
    platform::LogonStart start;
    start.kind = platform::LogonKind::Shortcut;
    start.name = name;
    start.place = fake::state.autostartFolder + "\\" + name;
    start.command = {target};
    start.text = arguments;
    start.folder = folder;
    start.showCommand = show;
    return start;
  }

  // What the plan makes of one start: its values as "Key=value" lines, or
  // "left alone: why".
  static std::string PlanOf(const platform::LogonStart& start) {
    // Plans for a chain file that does not exist and has no encoding, so the one start gets the
    // first free slot. Skip, Until and Time are left out of the text because every adopted start
    // gets the same fixed values for them.
    platform::LogonPlaces places;
    places.starts = {start};
    AdoptPlan plan = PlanAdoption(std::nullopt, std::nullopt, places);
    if (!plan.leftAlone.empty()) return "left alone: " + plan.leftAlone[0].why;
    std::string text;
    for (const auto& [key, value] : plan.adopted.at(0).values) {
      if (key == ChainKey::Skip || key == ChainKey::Until || key == ChainKey::Time) continue;
      text += std::string(RowOf(key).name) + "=" + value + "\n";
    }
    return text;
  }
};

// Every kind of logon start, as the system would have started it, or named
// with the reason it stays where it is.
TEST_F(AdoptTest, EachStartBecomesTheSlotThatStartsItTheSameWay) {
  fake::state.programs = {"C:\\Program Files\\Tool\\tool.exe"};
  // The switch of the Run value "On"; the expected From= of that case holds these 12 bytes in hex
  // after "was".
  fake::state.startupSwitches["HKCU|Run|On"] = std::string("\x02\0\0\0\0\0\0\0\0\0\0\0", 12);
  const std::string place = fake::state.autostartFolder;
  // 3000 bytes make CmdS longer than the 2047 bytes given as the reason.
  const std::string longWord(3000, 'x');
  struct Case { platform::LogonStart start; std::string plan; };
  // The expected texts trace the plan. For plain.desktop the %U field code is dropped and --tray
  // stays. For blanks.desktop the desktop quoting is rewritten in POSIX shell quoting, Path=
  // becomes Dir=, and the Hidden= line already there is named in From=. An unquoted Run command
  // line with a blank takes the part that names a known program file as Name.
  const Case cases[] = {
      {Desktop("plain.desktop", "Exec=/usr/bin/tool --tray %U\n"),
       "Name=/usr/bin/tool\nCmdS=--tray\nSize=normal\nFrom=" + place + "/plain.desktop\n"},
      {Desktop("blanks.desktop", "Exec=\"/opt/My App/app\" \"a b\" it\\\\'s\nPath=/srv/app\nHidden=false\n"),
       "Name=/opt/My App/app\nCmdS='a b' 'it'\\''s'\nDir=/srv/app\nSize=normal\nFrom=" + place +
           "/blanks.desktop (was Hidden=false)\n"},
      {Desktop("system.desktop", "Exec=applet\n", true), "Name=applet\nSize=normal\nFrom=/etc/xdg/autostart/system.desktop\n"},
      {Desktop("term.desktop", "Exec=htop\nTerminal=true\n"),
       "left alone: Terminal=true: it runs in a terminal window, which the chain does not open"},
      {Desktop("only.desktop", "Exec=kapplet\nOnlyShowIn=KDE;\n"),
       "left alone: OnlyShowIn= or NotShowIn=: the desktop starts it on some desktops only, the chain would on every one"},
      {Desktop("shell.desktop", "Exec=sh -c \"sleep 5; tool\"\n"),
       "left alone: Exec= is a command line for sh to interpret; the chain starts one program with its arguments"},
      {Desktop("break.desktop", "Exec=tool \"a\\nb\"\n"), "left alone: CmdS would hold a line break"},
      {Desktop("long.desktop", "Exec=tool " + longWord + "\n"), "left alone: CmdS would be longer than 2047 bytes"},
      {Run("On", "\"C:\\Program Files\\Tool\\tool.exe\" /min \"a b\""),
       "Name=C:\\Program Files\\Tool\\tool.exe\nCmdS=/min \"a b\"\nSize=normal\n"
       "From=HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run: On (was 020000000000000000000000)\n"},
      // Unquoted, with a blank in the path: the part that names a file.
      {Run("Bare", "C:\\Program Files\\Tool\\tool.exe -background"),
       "Name=C:\\Program Files\\Tool\\tool.exe\nCmdS=-background\nSize=normal\n"
       "From=HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run: Bare\n"},
      {Run("Quoted", "\"C:\\Tools\\t.exe\""),
       "Name=C:\\Tools\\t.exe\nSize=normal\nFrom=HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run: Quoted\n"},
      {Shortcut("Mail.lnk", "C:\\Mail\\mail.exe", "\"C:\\My Box\" -x", "C:\\Mail", 7),
       "Name=C:\\Mail\\mail.exe\nCmdS=\"C:\\My Box\" -x\nDir=C:\\Mail\nSize=min\nFrom=" + place + "\\Mail.lnk\n"},
      {Shortcut("Big.lnk", "C:\\Big\\big.exe", "", "", 3), "Name=C:\\Big\\big.exe\nSize=max\nFrom=" + place + "\\Big.lnk\n"},
  };
  // The place is printed with a failure, so it shows which case failed.
  for (const Case& c : cases) EXPECT_EQ(PlanOf(c.start), c.plan) << c.start.place;

  // A symbolic link and a systemd user unit are each left alone with their own reason.
  platform::LogonStart linked = Desktop("linked.desktop", "Exec=tool\n");
  linked.link = true;
  EXPECT_EQ(PlanOf(linked), "left alone: a symbolic link: hiding it would change the file it points to");
  platform::LogonStart unit;
  unit.kind = platform::LogonKind::SystemdUnit;
  unit.place = "/home/me/.config/systemd/user/default.target.wants/sync.service";
  unit.command = {"/usr/bin/sync-daemon"};
  EXPECT_EQ(PlanOf(unit), "left alone: a systemd user unit: systemd orders its units itself");
  // Without write access to the all-users places, an all-users Run value cannot be switched off
  // and is left alone.
  fake::state.mayWriteAllUsers = false;
  EXPECT_EQ(PlanOf(Run("Everyone", "C:\\Tools\\t.exe", true)),
            "left alone: a start for all users: switching it off needs an administrator");
}

// The order of adoption, Ordovan's own starts skipped, and no more than the
// free slots: the rest named.
TEST_F(AdoptTest, FillsTheFreeSlotsInOrderAndNamesTheRest) {
  // File1 has a Name and file3 is an empty section in lower case; both count as taken, so nine
  // slots are free: 2 and 4 to 11.
  fake::state.files[fake::state.location.directory + "ordovan.ini"] = "[File1]\nName=first\n[file3]\n";
  LoadedConfig config = LoadConfig("", fake::state.location.directory);
  platform::LogonPlaces places;
  // Twelve desktop files, added from l down to a, so the order given is not the alphabetical one;
  // the expected slots follow the order given.
  for (char letter = 'l'; letter >= 'a'; --letter) {
    places.starts.push_back(Desktop(std::string(1, letter) + ".desktop", "Exec=tool-" + std::string(1, letter) + "\n"));
  }
  // A desktop file that runs ordovan itself is in neither list: the six left alone are all tool-f
  // to tool-a.
  platform::LogonStart ordovan = Desktop("ordovan.desktop", "Exec=/opt/ordovan/ordovan\n");
  ordovan.command = {"/opt/ordovan/ordovan"};
  places.starts.insert(places.starts.begin(), ordovan);
  places.starts.insert(places.starts.begin(), Shortcut("Z.lnk", "C:\\z.exe", "", "", 1));
  places.starts.push_back(Run("Late", "C:\\late.exe", true));
  places.starts.push_back(Run("Early", "C:\\early.exe"));
  // Run values first, then shortcuts, then all-users Run values, then desktop files: Early takes
  // 2, Z.lnk takes 4, Late takes 5, and tool-l to tool-g take 6 to 11.
  AdoptPlan plan = PlanAdoption(config.chain, ProfileEncoding::Ansi, places);
  std::vector<std::string> adopted;
  for (const AdoptedStart& start : plan.adopted) {
    adopted.push_back(std::to_string(start.slot) + " " + start.Value(ChainKey::Name));
  }
  // Run values, shortcuts, all users' Run values; desktop files in the
  // order read; File1 and file3 taken.
  EXPECT_EQ(adopted, (std::vector<std::string>{"2 C:\\early.exe", "4 C:\\z.exe", "5 C:\\late.exe", "6 tool-l",
                                               "7 tool-k", "8 tool-j", "9 tool-i", "10 tool-h", "11 tool-g"}));
  // The six left alone are the desktop files f to a, which found no free slot, in the order given,
  // so a.desktop comes last.
  ASSERT_EQ(plan.leftAlone.size(), 6u);
  EXPECT_EQ(plan.leftAlone[0].why, "no free slot: File1 to File11 are all in the file");
  EXPECT_EQ(plan.leftAlone[5].place, fake::state.autostartFolder + "/a.desktop");
}

class AdoptRoundTripTest : public AdoptTest {
 protected:
  void SetUp() override {
    AdoptTest::SetUp();
    // On POSIX the program is at /opt/ordovan/ordovan, so the chain file is
    // /opt/ordovan/chain.ini.
    if (!kWindowsBuild) fake::state.location = {"/opt/ordovan/", "ordovan"};
    config = fake::state.location.directory + "chain.ini";
    if (kWindowsBuild) {
      // The switch of the user's Run value Tool starts with the byte 6; the test expects it to
      // start with 3 after adoption and to be exactly as before after restore.
      fake::state.startupSwitches["HKCU|Run|Tool"] = std::string("\x06\0\0\0\0\0\0\0\0\0\0\0", 12);
      // Three starts for each system: a user start with arguments, another user start, and one for
      // all users.
      fake::state.logonPlaces.starts = {Run("Tool", "\"C:\\Tools\\tool.exe\" /tray"),
                                        Shortcut("Mail.lnk", "C:\\Mail\\mail.exe", "-q", "C:\\Mail", 1),
                                        Run("Shared", "C:\\Shared\\s.exe", true)};
    } else {
      // tool.desktop carries Hidden=false, which the plan names in its From= and restore must give
      // back.
      fake::state.logonPlaces.starts = {Desktop("tool.desktop", "Exec=/usr/bin/tool --tray\nHidden=false\n"),
                                        Desktop("mail.desktop", "Exec=mail -q\n"),
                                        Desktop("shared.desktop", "Exec=shared\n", true)};
    }
    // A comment, slot 2 with Time=5, CRLF line ends and no line end after the last line: the
    // adopted sections must take slots 1, 3 and 4 and leave this slot as it is.
    fake::state.files[config] = "; mine\r\n[File2]\r\nName=C:\\Mine\\mine.exe\r\nTime=5";
  }
  // Loads chain.ini by a name relative to the program's folder.
  static LoadedConfig Load() { return LoadConfig("chain.ini", fake::state.location.directory); }
  std::string config;
};

// Adopted, then restored: every file, value and Run value is what it was.
TEST_F(AdoptRoundTripTest, RestoreGivesBackEveryByte) {
  // Snapshots of every fake file, switch and Run value, compared after restore.
  const auto files = fake::state.files;
  const auto switches = fake::state.startupSwitches;
  const auto runValues = fake::state.runValues;
  ASSERT_TRUE(AdoptLogonStarts(Load()).everyChangeMade) << fake::state.Output();
  LoadedConfig adopted = Load();
  ASSERT_TRUE(adopted.chain);
  std::vector<int> filled;
  for (const ChainEntry& entry : adopted.chain->slots) {
    if (!entry.Value(ChainKey::From).empty()) filled.push_back(entry.number);
  }
  // Slots 1, 3 and 4 have From=, the three starts; slot 2 belongs to the file and has none.
  EXPECT_EQ(filled, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(adopted.chain->slots[1].Value(ChainKey::Time), "5");  // the file's own slot as it was
  EXPECT_NE(fake::state.files, files);
  if (kWindowsBuild) {
    // The user's Run value switch now begins with 3 instead of 6, and switches now exist for the
    // shortcut and for the all-users Run value.
    EXPECT_EQ(fake::state.startupSwitches.at("HKCU|Run|Tool").substr(0, 4), std::string("\x03\0\0\0", 4));
    EXPECT_EQ(fake::state.startupSwitches.count("HKCU|StartupFolder|Mail.lnk"), 1u);
    EXPECT_EQ(fake::state.startupSwitches.count("HKLM|Run|Shared"), 1u);
    // The chain's own logon start is a Run value named Ordovan that runs the program with the
    // chain path quoted.
    EXPECT_EQ(fake::state.runValues.at("Ordovan"), "\"C:\\Chain\\ordovan.exe\" \"" + config + "\"");
  } else {
    // On POSIX the all-users desktop file is hidden by a file of the same name in the user's
    // autostart folder, and ordovan.desktop is the chain's added logon start.
    EXPECT_EQ(fake::state.files.at(fake::state.autostartFolder + "/shared.desktop"), kHidingDesktopFile);
    EXPECT_EQ(fake::state.files.count(fake::state.autostartFolder + "/ordovan.desktop"), 1u);
  }

  // Run again, with the chain's logon start there now: nothing twice, even
  // with the originals listed again (switched on again by hand).
  platform::LogonStart own;
  // A start whose command is the program and this chain's path: RunsThisChain matches it, so the
  // second run adds no logon start and the files stay byte for byte as they were.
  own.place = "the chain's own start";
  own.command = {fake::state.location.directory + fake::state.location.fileName, config};
  fake::state.logonPlaces.starts.push_back(own);
  const auto adoptedFiles = fake::state.files;
  EXPECT_TRUE(AdoptLogonStarts(Load()).everyChangeMade);
  EXPECT_EQ(fake::state.files, adoptedFiles);
  // The starts already adopted are still listed, and the output says that at least the one in slot
  // 1 was already moved and is switched on again.
  EXPECT_NE(fake::state.Output().find("already moved into slot 1, and switched on again here"), std::string::npos);
  // Taken out again so that restore sees the same starts as the first adoption.
  fake::state.logonPlaces.starts.pop_back();

  // Restore has to remove the added sections, the note line and the added logon start, and switch
  // every start back as it was.
  ASSERT_TRUE(RestoreLogonStarts(Load()).everyChangeMade) << fake::state.Output();
  EXPECT_EQ(fake::state.files, files);
  EXPECT_EQ(fake::state.startupSwitches, switches);
  EXPECT_EQ(fake::state.runValues, runValues);
}

// A start that cannot be switched off loses its slot again, and the status
// says so; the others are adopted.
TEST_F(AdoptRoundTripTest, AStartThatCannotBeSwitchedOffKeepsNoSlot) {
  // The write that switches off the second start fails: on Windows the fake names it by the
  // shortcut, on POSIX by the path of its desktop file.
  const std::string failing = kWindowsBuild ? "Mail.lnk" : fake::state.autostartFolder + "/mail.desktop";
  fake::state.failingWrites[failing] = "Permission denied";
  EXPECT_FALSE(AdoptLogonStarts(Load()).everyChangeMade);
  EXPECT_NE(fake::state.Output().find("failed!"), std::string::npos) << fake::state.Output();
  LoadedConfig adopted = Load();
  // Slot 3, planned for the failing start, has no section after the undo, while slots 1 and 4 keep
  // theirs.
  EXPECT_EQ(adopted.chain->slots[2].sectionLine, 0) << fake::state.files.at(config);  // slot 3 taken out again
  EXPECT_FALSE(adopted.chain->slots[0].Value(ChainKey::From).empty());
  EXPECT_FALSE(adopted.chain->slots[3].Value(ChainKey::From).empty());
}

// A chain file that --adopt made goes again with --restore.
TEST_F(AdoptRoundTripTest, AFileThatAdoptMadeGoesAgain) {
  // Without a chain file the adoption makes one that begins with the header, and restore removes
  // it again, leaving the files as before.
  fake::state.files.erase(config);
  const auto files = fake::state.files;
  ASSERT_TRUE(AdoptLogonStarts(Load()).everyChangeMade) << fake::state.Output();
  ASSERT_EQ(fake::state.files.count(config), 1u);
  EXPECT_TRUE(fake::state.files.at(config).starts_with("; Made by ordovan --adopt"));
  ASSERT_TRUE(RestoreLogonStarts(Load()).everyChangeMade) << fake::state.Output();
  EXPECT_EQ(fake::state.files, files);
}

}  // namespace
