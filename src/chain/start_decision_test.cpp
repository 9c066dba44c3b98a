#include "chain/start_decision.h"

#include <gtest/gtest.h>

#include <map>

#include "config/read_chain.h"

namespace {

using platform::PathType;

// A machine described by a table of paths: what each is, and the first
// bytes of each file.
class TableFacts final : public StartFacts {
 public:
  std::map<std::string, platform::PathFacts> paths;
  std::map<std::string, std::string> heads;
  std::vector<std::string> folders;

  platform::PathFacts Look(const std::string& path) const override {
    auto found = paths.find(path);
    return found == paths.end() ? platform::PathFacts{} : found->second;
  }
  std::string Head(const std::string& path) const override {
    auto found = heads.find(path);
    return found == heads.end() ? std::string("\x7F" "ELF", 4) : found->second;
  }
  std::vector<std::string> SearchFolders() const override { return folders; }
};

ChainEntry Entry(const std::string& name, const std::string& size, const std::string& dir = "",
                 const std::string& cmdS = "") {
  ChainEntry entry;
  entry.values[static_cast<std::size_t>(ChainKey::Name)].text = name;
  entry.values[static_cast<std::size_t>(ChainKey::CmdS)].text = cmdS;
  entry.values[static_cast<std::size_t>(ChainKey::Size)].text = size;
  entry.values[static_cast<std::size_t>(ChainKey::Dir)].text = dir;
  WorkOutEntry(entry, "");
  return entry;
}

struct Case {
  const char* what;
  ChainEntry entry;
  StartWay way;
  StartProblem problem;
  std::string program;  // the program file found, if any
  std::string started;  // POSIX: the file executed; Windows: the name handed over
};

// A POSIX machine: /bin on PATH with a program, a script, a text file marked
// executable and one not; a home with a folder, a document and xdg-open.
TableFacts PosixMachine() {
  TableFacts facts;
  facts.folders = {"/usr/bin", "/bin", "."};
  const platform::PathFacts program{PathType::File, true}, document{PathType::File, false},
      folder{PathType::Folder, true};
  facts.paths = {{"/bin/tool", program},          {"/bin/script", program},
                 {"/bin/textfile", program},      {"/usr/bin/xdg-open", program},
                 {"/home/me/reports", folder},    {"/home/me/reports/report.sh", program},
                 {"/home/me/notes.txt", document}, {"/home/me/locked", {PathType::Folder, false}},
                 {"/home/me/reports/doc.txt", document}, {"/bin/plain", document}};
  facts.heads = {{"/bin/script", "#!/b"}, {"/bin/textfile", "text"}, {"/home/me/reports/report.sh", "#!/b"}};
  return facts;
}

TEST(DecideStart, PosixRules) {
  using enum StartWay;
  using enum StartProblem;
  const Case cases[] = {
      {"a program on PATH", Entry("tool", "wait"), Wait, None, "/bin/tool", "/bin/tool"},
      {"a script on PATH, detached", Entry("script", "normal"), Detached, None, "/bin/script", "/bin/script"},
      {"a text file marked executable", Entry("textfile", "wait"), Wait, NoFormat, "/bin/textfile", "/bin/textfile"},
      {"nothing of that name", Entry("nothing", "wait"), Wait, NoSuchProgram, "", ""},
      {"a relative name in Dir, waited", Entry("./report.sh", "wait", "/home/me/reports"), Wait, None,
       "/home/me/reports/report.sh", "/home/me/reports/report.sh"},
      {"a relative name in Dir, detached", Entry("./report.sh", "hide", "/home/me/reports"), Detached, None,
       "/home/me/reports/report.sh", "/home/me/reports/report.sh"},
      // PATH's "." is the folder the program starts in.
      {"a bare name found through \".\" on PATH", Entry("report.sh", "wait", "/home/me/reports"), Wait,
       None, "/home/me/reports/report.sh", "/home/me/reports/report.sh"},
      {"an absolute document", Entry("/home/me/notes.txt", "normal"), Opener, None, "", "/usr/bin/xdg-open"},
      {"an absolute document, waited", Entry("/home/me/notes.txt", "wait"), Wait, NotExecutable,
       "/home/me/notes.txt", "/home/me/notes.txt"},
      {"a document in Dir", Entry("doc.txt", "max", "/home/me/reports"), Opener, None, "", "/usr/bin/xdg-open"},
      {"a URL", Entry("https://example.org", "other"), Opener, None, "", "/usr/bin/xdg-open"},
      {"a missing document", Entry("/home/me/gone.txt", "normal"), Opener, NoSuchFile, "", ""},
      {"Dir missing", Entry("tool", "wait", "/home/me/gone"), Wait, DirMissing, "/bin/tool", "/bin/tool"},
      {"Dir a file", Entry("tool", "hide", "/home/me/notes.txt"), Detached, DirNotFolder, "/bin/tool", "/bin/tool"},
      {"Dir not to be entered", Entry("tool", "wait", "/home/me/locked"), Wait, DirNotEnterable, "/bin/tool",
       "/bin/tool"},
  };
  const TableFacts facts = PosixMachine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartDecision decision = DecideStart(c.entry, facts, false);
    EXPECT_EQ(decision.way, c.way);
    EXPECT_EQ(decision.problem, c.problem);
    EXPECT_EQ(decision.program, c.program);
    EXPECT_EQ(decision.request.file, c.started);
    EXPECT_EQ(decision.Starts(), c.problem == None);
  }
}

TEST(DecideStart, PosixArgumentsAndTheOpenersOwn) {
  const TableFacts facts = PosixMachine();
  StartDecision program = DecideStart(Entry("tool", "wait", "", "-a 'b c'"), facts, false);
  EXPECT_EQ(program.request.argv, (std::vector<std::string>{"tool", "-a", "b c"}));
  StartDecision document = DecideStart(Entry("doc.txt", "normal", "/home/me/reports", "-x"), facts, false);
  EXPECT_EQ(document.request.argv, (std::vector<std::string>{"xdg-open", "doc.txt"}));
  EXPECT_EQ(document.request.folder, "/home/me/reports");
  TableFacts noOpener = facts;
  noOpener.paths.erase("/usr/bin/xdg-open");
  EXPECT_EQ(DecideStart(Entry("/home/me/notes.txt", "normal"), noOpener, false).problem, StartProblem::NoOpener);
}

TEST(DecideStart, WindowsRules) {
  using enum StartWay;
  using enum StartProblem;
  TableFacts facts;
  facts.folders = {"C:\\Chain\\", "C:\\Work", "C:\\Windows\\system32"};
  const platform::PathFacts file{PathType::File, true}, folder{PathType::Folder, true};
  facts.paths = {{"C:\\Windows\\system32\\notepad.exe", file}, {"C:\\Work\\run.bat", file},
                 {"D:\\Docs", folder},                        {"D:\\Docs\\report.txt", file},
                 {"D:\\Docs\\tools\\x.exe", file},            {"C:\\Work\\readme.txt", file}};
  const Case cases[] = {
      {"a program on the search path", Entry("notepad", "wait"), Wait, None,
       "C:\\Windows\\system32\\notepad.exe", "notepad"},
      {"a batch file", Entry("run.bat", "wait"), Wait, None, "C:\\Work\\run.bat", "run.bat"},
      {"a document, waited", Entry("C:\\Work\\readme.txt", "wait"), Wait, DocumentForWait, "",
       "C:\\Work\\readme.txt"},
      {"a relative path in Dir, waited", Entry("tools\\x.exe", "wait", "D:\\Docs"), Wait, None,
       "D:\\Docs\\tools\\x.exe", "D:\\Docs\\tools\\x.exe"},
      {"a document in Dir, opened", Entry("report.txt", "normal", "D:\\Docs"), Shell, None, "",
       "D:\\Docs\\report.txt"},
      {"a program, opened", Entry("notepad", "max"), Shell, None, "C:\\Windows\\system32\\notepad.exe", "notepad"},
      {"a URL", Entry("https://example.org", "hide"), Shell, None, "", "https://example.org"},
      // The shell may know a name no lookup finds (App Paths): it is tried.
      {"an unknown name, opened", Entry("winword", "normal"), Shell, NoSuchFile, "", "winword"},
      {"an unwritten variable", Entry("%SystemRoot%\\System32\\cmd.exe", "wait"), Wait, NoSuchProgram, "",
       "%SystemRoot%\\System32\\cmd.exe"},
      {"Dir a file", Entry("notepad", "normal", "D:\\Docs\\report.txt"), Shell, DirNotFolder,
       "C:\\Windows\\system32\\notepad.exe", "notepad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartDecision decision = DecideStart(c.entry, facts, true);
    EXPECT_EQ(decision.way, c.way);
    EXPECT_EQ(decision.problem, c.problem);
    EXPECT_EQ(decision.program, c.program);
    EXPECT_EQ(decision.request.name, c.started);
  }
  EXPECT_TRUE(DecideStart(Entry("winword", "normal"), facts, true).Starts());
  EXPECT_FALSE(DecideStart(Entry("notepad", "normal", "D:\\Gone"), facts, true).Starts());
}

}  // namespace
