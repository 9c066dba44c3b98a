/*
 * Tests --check on the fake platform: each text is read as a chain file and checked with logon
 * places on, and the printed lines are compared without their bullets. They cover what each slot
 * is said to do on each system, one finding for each kind in a table of cases, and the POSIX
 * findings for documents. They also cover hints that leave the count alone, findings printed in
 * the order of their lines, and logon starts that run the chain or one of its programs twice.
 */
#include "chain/check_chain.h"

#include "config/read_chain.h"
#include "support/fake_fixture.h"
#include "text/command_line.h"

namespace {

class CheckChainTest : public FakePlatformTest {
 protected:
  void SetUp() override {
    FakePlatformTest::SetUp();
    // Only tool.exe and xdg-open are programs, and report.html is a file in the current directory;
    // single tests add more.
    fake::state.anyProgramExists = false;
    fake::state.programs = {"tool.exe", "xdg-open"};
    fake::state.files["report.html"] = "";  // in the current directory
  }

  // Checks a chain file and returns the lines printed, without their bullet.
  std::vector<std::string> Check(const std::string& text, int* findings = nullptr,
                                 const std::string& extra = "") {
    // The chain is read from text, so no chain file is needed; the program's folder is passed as
    // the folder of the chain.
    Chain chain = ReadChain(PreparedProfileReader(text), fake::state.location.directory);
    int count = CheckChain(chain, {ConfigPath(), extra, true});
    if (findings) *findings = count;
    // Every line has to be written out before the output is split below.
    FinalWriteOut();
    std::vector<std::string> lines;
    std::string out = fake::state.Output();
    // Split on kLineEnd; every line must begin with the bullet, which is cut off.
    for (std::size_t start = 0, end; (end = out.find(kLineEnd, start)) != std::string::npos;
         start = end + kLineEnd.size()) {
      std::string line = out.substr(start, end - start);
      EXPECT_TRUE(line.starts_with(kBullet)) << line;
      lines.push_back(line.substr(kBullet.size()));
    }
    return lines;
  }

  // The chain file checked, and an ordovan beside it, as this build writes paths.
  static std::string ConfigPath() { return kWindowsBuild ? "C:\\Chain\\ordovan.ini" : "/chain/ordovan.ini"; }
  static std::string Ordovan() { return kWindowsBuild ? "C:\\Chain\\ordovan.exe" : "/chain/ordovan"; }
};

// A file with no mistakes: each filled slot gets a line, the summary says 3 entries and 0
// findings, no title is set, and the fake records only writes, so nothing was started or waited
// for.
TEST_F(CheckChainTest, CleanFileSaysWhatARunDoesAndFindsNothing) {
  int findings = -1;
  auto lines = Check(
      "[File1]\nName=tool.exe\nCmdS=-x\nSize=wait\nTime=5\n"
      "[File3]\nName=tool.exe\nSize=wait\n"
      "[File4]\nName=https://example.org\nSize=hide\nTime=1\n",
      &findings);
  EXPECT_EQ(findings, 0);
  // Slot 4 is a URL with Size=hide: Windows opens it hidden, POSIX hands it to xdg-open.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Slot 1: run \"tool.exe\" -x and wait for its end, then pause 5 seconds",
                       "Slot 3: run \"tool.exe\" and wait for its end, no pause",
                       kWindowsBuild ? "Slot 4: open https://example.org without waiting, hidden, then "
                                  "pause 1 second"
                                : "Slot 4: hand https://example.org to xdg-open without waiting, "
                                  "then pause 1 second",
                       "3 entries, 0 findings"}));
  EXPECT_TRUE(fake::state.titles.empty());
  for (const fake::Event& event : fake::state.events) {
    EXPECT_EQ(event.kind, fake::Event::Kind::Write) << ::testing::PrintToString(event);
  }
}

// An outer pair of quotation marks that keeps the value's own quoting (as
// --adopt writes such a CmdS) is meant: no "quoted as a whole".
TEST_F(CheckChainTest, ACmdSQuotedTwiceOverIsNoMistake) {
  int findings = -1;
  // The first CmdS has Windows quoting inside its outer marks, the second POSIX quoting; neither
  // gives a "quoted as a whole" finding.
  auto lines = Check("[File1]\nName=tool.exe\nCmdS=\"\"C:\\My Box\\in.txt\" \"x y\"\"\nSize=wait\n"
                     "[File2]\nName=tool.exe\nCmdS=\"'a b' 'c'\"\nSize=wait\n",
                     &findings);
  EXPECT_EQ(findings, 0) << ::testing::PrintToString(lines);
}

TEST_F(CheckChainTest, TheOptionalKeysAreSaidAsARunMakesThem) {
  fake::state.environment = {{"APPS", "tool"}, {"HOME", "/home/me"}};
  fake::state.folders = {"C:\\Chain\\work"};
  auto lines = Check(std::string("[File1]\nName=") + (kWindowsBuild ? "%APPS%.exe" : "$APPS.exe") +
                     "\nCmdS=-x\nSize=wait\nDir=work\nExpand=yes\nSkip=running\nTime=2\n");
  // Two lines: the slot and the summary.
  ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "Slot 1: run \"tool.exe\" -x and wait for its end, in C:\\Chain\\work, unless it "
                      "is already running, then pause 2 seconds");
}

TEST_F(CheckChainTest, GatesAndConditionsAreSaid) {
  // File1 has Until but no Name: a gate, which gets a line but is not counted as an entry, so the
  // summary says 1 entry.
  auto lines = Check("[File1]\nUntil=network\nTime=60\n[File2]\nName=tool.exe\nSize=wait\nTime=20\n"
                     "Until=port:localhost:8080\n");
  ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "Slot 1: start nothing, then wait until network holds, at most 60 seconds");
  EXPECT_EQ(lines[1], "Slot 2: run \"tool.exe\" and wait for its end, then wait until "
                      "port:localhost:8080 holds, at most 20 seconds");
  EXPECT_EQ(lines[2], "1 entry, 0 findings");
}

// The same mode words are said differently on each system: Windows opens through the shell, POSIX
// hands documents to xdg-open and starts programs detached.
TEST_F(CheckChainTest, ShellStartsAreSaidAsEachSystemMakesThem) {
  fake::state.programs.insert("viewer");
  auto lines = Check("[File1]\nName=report.html\nSize=max\n[File2]\nName=viewer\nCmdS=-p\nSize=hide\n");
  ASSERT_EQ(lines.size(), 3u);
  if (kWindowsBuild) {
    EXPECT_EQ(lines[0], "Slot 1: open report.html without waiting, maximised, no pause");
    EXPECT_EQ(lines[1], "Slot 2: open viewer with parameters -p without waiting, hidden, no pause");
  } else {
    EXPECT_EQ(lines[0], "Slot 1: hand report.html to xdg-open without waiting, no pause");
    EXPECT_EQ(lines[1], "Slot 2: start viewer -p detached, without waiting, with no output, no pause");
  }
}

// One finding per file: found, named with its line, explained with the fix.
struct FindingCase {
  // Also gives the case its test name, after every character that is not a letter or digit becomes
  // '_'.
  const char* name;
  std::string file;
  std::string finding;  // how the finding's line begins
};

class FindingTest : public CheckChainTest, public ::testing::WithParamInterface<FindingCase> {};

// Each file must give exactly one finding, a line beginning with the expected text, and a summary
// ending in ", 1 finding"; a case with an empty expectation is skipped on this system.
TEST_P(FindingTest, IsFoundWithItsLine) {
  const FindingCase& c = GetParam();
  if (c.finding.empty()) GTEST_SKIP() << "not on this system";
  // Program kinds used by single cases: a relative program, a document with no program format, and
  // a program that may not be executed.
  fake::state.programs.insert(kWindowsBuild ? "tools\\x.exe" : "./hello.sh");
  fake::state.programs.insert("plain.txt");
  fake::state.programKinds["plain.txt"] = fake::ProgramKind::NoFormat;  // a document on Windows
  fake::state.programs.insert("/opt/locked");
  fake::state.programKinds["/opt/locked"] = fake::ProgramKind::NotExecutable;
  int findings = 0;
  auto lines = Check(c.file, &findings);
  EXPECT_EQ(findings, 1) << ::testing::PrintToString(lines);
  bool found = false;
  for (const std::string& line : lines) found = found || line.starts_with(c.finding);
  EXPECT_TRUE(found) << "wanted: " << c.finding << "\ngot:\n" << ::testing::PrintToString(lines);
  EXPECT_TRUE(lines.back().ends_with(", 1 finding")) << lines.back();
}

// Each expected text is only the beginning of the line, so a case pins the line number and the
// start of its finding; for "value cut" the value is shown as its first 20 characters and "...".
const FindingCase kFindings[] = {
    {"mode word in the wrong case", "[File1]\nName=tool.exe\nSize=Wait\n",
     "line 3: [File1] Size \"Wait\": not a mode word; \"wait\" was probably meant. A run does not "
     "wait for this entry: it opens it without waiting, shown normally"},
    {"mode word with a blank", "[File2]\nName=tool.exe\nSize=\" wait\"\n",
     "line 3: [File2] Size \" wait\": not a mode word; \"wait\" was probably meant."},
    {"unknown mode word", "[File1]\nName=tool.exe\n\nSize=maximised\n",
     "line 4: [File1] Size \"maximised\": not a mode word. "},
    {"no number", "[File1]\nName=tool.exe\nSize=wait\nTime=5s\n",
     "line 4: [File1] Time \"5s\": not a whole number of seconds. A run takes it as 0"},
    {"number out of range", "[File1]\nName=tool.exe\nSize=wait\nTime=99999999999\n",
     "line 4: [File1] Time \"99999999999\": out of range (-2147483648 to 2147483647). A run "
     "takes it as 0 and makes no pause"},
    {"negative pause", "[File1]\r\nName=tool.exe\r\nSize=wait\r\nTime=-3\r\n",
     "line 4: [File1] Time \"-3\": negative. A run makes no pause"},
    {"keys but no Name", "[File1]\nName=tool.exe\nSize=wait\n; comment\n[File3]\nCmdS=-x\nDir=w\n",
     "line 5: [File3] Name \"\": empty, while the section has other keys (CmdS, Dir). A run skips "
     "this slot, and they have no use"},
    {"folder that is not there", "[File1]\nName=tool.exe\nSize=wait\nDir=work\n",
     "line 4: [File1] Dir \"work\": no such folder (C:\\Chain\\work). A run cannot start the entry "
     "there and prints \"failed!\""},
    {"variable not set",
     std::string("[File1]\nName=https://example.org/") + (kWindowsBuild ? "%NOPE%" : "$NOPE") +
         "\nSize=hide\nExpand=yes\n",
     "line 4: [File1] Expand \"yes\": the variable NOPE is not set here. A run leaves it as written"},
    {"Skip on a document", "[File1]\nName=https://example.org\nSize=hide\nSkip=running\n",
     "line 4: [File1] Skip \"running\": the entry is no program but a document or URL"},
    {"Expand not yes", "[File1]\nName=tool.exe\nSize=wait\nExpand=true\n",
     "line 4: [File1] Expand \"true\": not \"yes\", which was probably meant. A run leaves the texts "
     "as written"},
    {"Skip not running", "[File1]\nName=tool.exe\nSize=wait\nSkip=if running\n",
     "line 4: [File1] Skip \"if running\": not \"running\". A run starts the entry as usual"},
    {"nothing to run", "", "nothing to run: no section [File1] to [File11] has a Name."},
    {"program not found", "[File1]\nName=gone.exe\nSize=wait\n",
     "line 2: [File1] Name \"gone.exe\": no such program. A run cannot start it and prints "
     "\"failed!\""},
    {"relative path", std::string("[File1]\nName=") + (kWindowsBuild ? "tools\\x.exe" : "./hello.sh") +
                          "\nSize=wait\n",
     std::string("line 2: [File1] Name \"") + (kWindowsBuild ? "tools\\x.exe" : "./hello.sh") +
         "\": a path relative to the current directory, which at logon is not this one"},
    // Only POSIX has files that are there but may not be executed.
    {"not executable", "[File1]\nName=/opt/locked\nSize=wait\n",
     kWindowsBuild ? "" : "line 2: [File1] Name \"/opt/locked\": not executable. A run cannot start it and prints \"failed!\""},
    {"cannot be run by a wait start", "[File1]\nName=plain.txt\nSize=wait\n",
     kWindowsBuild ? "line 2: [File1] Name \"plain.txt\": a document; use a shell mode word to open it"
              : "line 2: [File1] Name \"plain.txt\": neither a program nor a script with #! on its "
                "first line. A run fails with \"Exec format error\""},
    {"missing document", "[File1]\nName=gone.doc\nSize=normal\n",
     kWindowsBuild ? "line 2: [File1] Name \"gone.doc\": no such file or program, and no URL. The "
                "shell cannot open it: a run prints \"failed!\""
              : "line 2: [File1] Name \"gone.doc\": no such file or program, and no URL. A run "
                "cannot hand it to xdg-open and prints \"failed!\""},
    {"CmdS quoted as a whole", "[File1]\nName=tool.exe\nCmdS=\"My Document.txt\"\nSize=wait\n",
     std::string("line 3: [File1] CmdS \"My Document.txt\": quoted as a whole: the reader drops the "
                 "outer quotation marks, so the program gets 2 arguments (My, Document.txt). To "
                 "pass one, write CmdS=") +
         (kWindowsBuild ? "'\"My Document.txt\"'" : "\"'My Document.txt'\"")},
    {"not a chain section", "[File12]\nName=tool.exe\n[File1]\nName=tool.exe\nSize=wait\n",
     "line 1: [File12]: not a chain section (File1 to File11). A run ignores it"},
    {"section name with a blank", "[File1]\nName=tool.exe\nSize=wait\n[File 3]\nName=tool.exe\n",
     "line 4: [File 3]: not a chain section"},
    {"unknown key", "[File1]\nName=tool.exe\nSize=wait\nCommand=x\n",
     "line 4: [File1] Command \"x\": not a key of a chain entry (Name, CmdS, Size, Time, Dir, "
     "Expand, Skip, Until, From). A run ignores it"},
    {"condition word in capitals", "[File1]\nName=tool.exe\nSize=wait\nTime=30\nUntil=Network\n",
     "line 5: [File1] Until \"Network\": not a condition (file:, port:, network, process:, window:, "
     "tray, idle, settled); \"network\" was probably meant. A run cannot tell it: it waits the whole Time"},
    {"malformed port", "[File1]\nName=tool.exe\nSize=wait\nTime=30\nUntil=port:localhost\n",
     "line 5: [File1] Until \"port:localhost\": port: needs HOST:PORT"},
    {"condition this system cannot tell or with nothing to look for",
     std::string("[File1]\nName=tool.exe\nSize=wait\nTime=30\nUntil=") + (kWindowsBuild ? "window:" : "tray") + "\n",
     kWindowsBuild ? "line 5: [File1] Until \"window:\": window: needs what to look for"
              : "line 5: [File1] Until \"tray\": a condition of Windows only"},
    {"settled in a gate", "[File1]\nName=tool.exe\nSize=wait\n[File2]\nUntil=settled\nTime=30\n",
     "line 5: [File2] Until \"settled\": settled waits for the program this slot starts, and a slot "
     "without a Name starts none. A run takes it as met at once"},
    {"settled after wait", "[File1]\nName=tool.exe\nSize=wait\nUntil=settled\nTime=30\n",
     "line 4: [File1] Until \"settled\": settled after \"wait\": the program has ended before the pause "
     "begins"},
    {"condition with no Time", "[File1]\nName=tool.exe\nSize=wait\nUntil=network\n",
     "line 4: [File1] Until \"network\": no Time to wait for it. A run waits for nothing"},
    {"second key", "[File1]\nName=tool.exe\nSize=wait\nName=other.exe\n",
     "line 4: [File1] Name \"other.exe\": a second Name in this section. A run reads only the first"},
    {"second section", "[File1]\nName=tool.exe\nSize=wait\n[file1]\nName=other.exe\n",
     "line 4: [file1]: a second section of this name. A run reads only the first one"},
    {"line without =", "[File1]\nName=tool.exe\nSize wait\n",
     "line 3: [File1] \"Size wait\": a line without \"=\". A run ignores it"},
    {"value cut", "[File1]\nName=tool.exe\nSize=wait\nCmdS=" + std::string(3000, 'c') + "\n",
     "line 4: [File1] CmdS \"cccccccccccccccccccc...\": 3000 bytes long. A run cuts it to its "
     "first 2047"},
};

// Test names may hold only letters, digits and '_', so each case's name field is turned into one.
INSTANTIATE_TEST_SUITE_P(Kinds, FindingTest, ::testing::ValuesIn(kFindings),
                         [](const ::testing::TestParamInfo<FindingCase>& finding) {
                           std::string name;
                           for (char c : std::string(finding.param.name)) {
                             name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
                           }
                           return name;
                         });

// What only POSIX has to say of documents handed to xdg-open.
struct DocumentCase {
  std::string file;
  bool openerFound;
  std::string finding;
};

class PosixDocumentTest : public CheckChainTest, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(PosixDocumentTest, IsFoundWithItsLine) {
  // xdg-open exists only on POSIX; -notes.txt exists so that the leading dash is the only problem,
  // and xdg-open is removed for the case that needs it missing.
  if (kWindowsBuild) GTEST_SKIP() << "POSIX: xdg-open";
  fake::state.files["-notes.txt"] = "";
  if (!GetParam().openerFound) fake::state.programs.erase("xdg-open");
  int findings = 0;
  auto lines = Check(GetParam().file, &findings);
  EXPECT_EQ(findings, 1) << ::testing::PrintToString(lines);
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.starts_with(GetParam().finding); }),
            lines.end())
      << ::testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, PosixDocumentTest,
    ::testing::Values(
        DocumentCase{"[File1]\nName=report.html\nSize=normal\n", false,
                     "line 2: [File1] Name \"report.html\": a document, and there is no xdg-open "
                     "to hand it to. A run prints \"failed!\""},
        DocumentCase{"[File1]\nName=-notes.txt\nSize=normal\n", true,
                     "line 2: [File1] Name \"-notes.txt\": begins with \"-\": xdg-open would take "
                     "it for an option. Write \"./-notes.txt\""},
        DocumentCase{"[File1]\nName=report.html\nSize=max\nCmdS=-p\n", true,
                     "line 4: [File1] CmdS \"-p\": parameters for a document: a run hands the "
                     "document to xdg-open alone and drops them"}));

// A fixed pause after a program started without waiting gets a hint, which
// is no finding: the count and the status stay as they are.
TEST_F(CheckChainTest, AFixedPauseGetsAHintForSettled) {
  // Slot 1 starts a program hidden without waiting and then makes a fixed pause, so it gets the
  // hint. Slot 2 already has Until=settled and slot 3 waits for its program, so neither gets one,
  // and the count stays 0.
  int findings = -1;
  auto lines = Check("[File1]\nName=tool.exe\nSize=hide\nTime=30\n[File2]\nName=tool.exe\nSize=normal\n"
                     "Until=settled\nTime=30\n[File3]\nName=tool.exe\nSize=wait\nTime=30\n",
                     &findings);
  EXPECT_EQ(findings, 0);
  std::vector<std::string> hints;
  for (const std::string& line : lines) {
    if (line.starts_with("Hint: ")) hints.push_back(line);
  }
  EXPECT_EQ(hints, std::vector<std::string>{"Hint: line 4: [File1] Time \"30\": a fixed pause; Until=settled "
                                            "would end it as soon as the program has finished starting, "
                                            "with Time as the longest wait"});
  EXPECT_EQ(lines.back(), "3 entries, 0 findings");
}

TEST_F(CheckChainTest, FindingsComeInTheOrderOfTheirLines) {
  auto lines = Check(
      "[Extra]\n"               // 1
      "[File2]\n"               // 2
      "Name=gone.exe\n"         // 3
      "Size=wait\n"             // 4
      "Time=5s\n"               // 5
      "[File1]\n"               // 6
      "Name=tool.exe\n"         // 7
      "Size=MAX\n"              // 8
      "Bogus=1\n",              // 9
      nullptr, "extra.ini");
  std::vector<std::string> findings;
  for (const std::string& line : lines) {
    // Keeps the first 8 characters of each finding, skipping the slot lines and the summary.
    if (!line.starts_with("Slot ") && !line.ends_with("findings")) findings.push_back(line.substr(0, 8));
  }
  EXPECT_EQ(findings, (std::vector<std::string>{"the argu", "line 1: ", "line 3: ", "line 5: ",
                                                "line 8: ", "line 9: "}))
      << ::testing::PrintToString(lines);
  EXPECT_EQ(lines.back(), "2 entries, 6 findings");
  // The two slot lines come first, so the first finding is the third line.
  EXPECT_EQ(lines[2], "the argument \"extra.ini\" is more than --check takes (CONFIG only): it is "
                      "ignored");
}

TEST_F(CheckChainTest, AChainStartedTwiceAtLogonIsFound) {
  // Each start is given as its place and then its command. Two starts run this chain: one with no
  // argument, which the test counts as this chain, and one naming ordovan.ini; another chain and a
  // --check are not counted.
  fake::state.logonPlaces.starts = {
      {"~/.config/autostart/ordovan.desktop", {Ordovan()}},
      {"~/.config/systemd/user/default.target.wants/ordovan.service", {Ordovan(), "ordovan.ini"}},
      // Another chain, and a check, are no second start of this one.
      {"~/.config/autostart/night.desktop", {Ordovan(), "night.ini"}},
      {"~/.config/autostart/check.desktop", {Ordovan(), "--check"}},
  };
  int findings = 0;
  auto lines = Check("[File1]\nName=tool.exe\nSize=wait\n", &findings);
  EXPECT_EQ(findings, 1);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "this chain is started at logon by 2 places: ~/.config/autostart/"
                      "ordovan.desktop and ~/.config/systemd/user/default.target.wants/"
                      "ordovan.service. Each runs every program of the chain again: keep one"),
            lines.end())
      << ::testing::PrintToString(lines);
}

TEST_F(CheckChainTest, AProgramThatAnotherPlaceStartsAtLogonIsFound) {
  // tool.desktop runs tool.exe, which slot 2 also starts, so that slot gets a finding at its Name
  // line; the ordovan start is the only one for this chain and gives none.
  fake::state.logonPlaces.starts = {{"~/.config/autostart/tool.desktop", {"tool.exe", "--tray"}},
                                    {"~/.config/autostart/ordovan.desktop", {Ordovan()}}};
  // An unreadable place is printed as not checked and adds no finding.
  fake::state.logonPlaces.unreadable = {"/etc/xdg/autostart (Permission denied)"};
  int findings = 0;
  auto lines = Check("[File1]\nName=other\n[File2]\nName=tool.exe\nSize=wait\n", &findings);
  EXPECT_EQ(findings, 2);  // and "other" is no such file
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "line 4: [File2] Name \"tool.exe\": also started at logon by "
                      "~/.config/autostart/tool.desktop, so it runs twice. Start it from one place "
                      "only"),
            lines.end())
      << ::testing::PrintToString(lines);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Not checked, cannot be read: /etc/xdg/autostart (Permission denied)"),
            lines.end());
}

}  // namespace
