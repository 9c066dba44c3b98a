// End-to-end scenarios: the real ordovan binary (natively, or ordovan.exe
// under Wine) started in a temporary program directory on fixture files.
// The same scenarios drive both builds; the environment says which:
//   ORDOVAN_TARGET   posix or windows
//   ORDOVAN_BINARY   the program to test
//   ORDOVAN_HELPERS  directory of the helper programs built for that target
//   ORDOVAN_RUNNER   for windows: the Wine runner and its prefix, '|'-separated
//   ORDOVAN_RENDER   the script that shows what a terminal shows for some bytes

#include <gtest/gtest.h>
#include <signal.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "main/version.h"
#include "run_program.h"

namespace fs = std::filesystem;

namespace {

// The locale the scenarios run in: the C locale's time stamps everywhere; a
// UTF-8 character set on POSIX (a C locale would make the bullet '*'), and
// Wine's code page 1252 for Windows.
const char* DefaultLocale(bool windows) { return windows ? "C" : "C.UTF-8"; }

struct Target {
  bool windows = false;
  std::string binary;
  std::string helpers;
  std::vector<std::string> runner;
  std::string bullet;
  std::string eol;  // the line end: CR LF on Windows, LF on POSIX
  std::string exeName;
  std::string render;
};

const Target& TheTarget() {
  static const Target target = [] {
    Target t;
    auto get = [](const char* name) {
      const char* value = std::getenv(name);
      return std::string(value ? value : "");
    };
    t.windows = get("ORDOVAN_TARGET") == "windows";
    t.binary = get("ORDOVAN_BINARY");
    t.helpers = get("ORDOVAN_HELPERS");
    std::stringstream runner(get("ORDOVAN_RUNNER"));
    for (std::string part; std::getline(runner, part, '|');) {
      if (!part.empty()) t.runner.push_back(part);
    }
    t.bullet = t.windows ? "\xFE " : "\xE2\x96\xA0 ";
    t.eol = t.windows ? "\r\n" : "\n";
    t.exeName = t.windows ? "ordovan.exe" : "ordovan";
    t.render = get("ORDOVAN_RENDER");
    // Time stamps in the scenarios are written by the C locale's settings,
    // and the terminal of a scenario is one that understands titles,
    // wherever the tests themselves run.
    ::setenv("LC_ALL", DefaultLocale(t.windows), 1);
    ::setenv("TERM", "xterm", 1);
    // --check looks at what starts at logon: none of this machine's places.
    fs::create_directories("/tmp/ordovan-e2e-config/system");
    ::setenv("XDG_CONFIG_HOME", "/tmp/ordovan-e2e-config", 1);
    ::setenv("XDG_CONFIG_DIRS", "/tmp/ordovan-e2e-config/system", 1);
    return t;
  }();
  return target;
}

// A path written with '/' as the target's program would be given it.
std::string Native(std::string path) {
  if (TheTarget().windows) {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
  }
  return path;
}

// A POSIX path as a program of the target takes it (Wine maps / to Z:).
std::string ForTarget(const fs::path& path) {
  if (!TheTarget().windows) return path.string();
  return "Z:" + Native(path.string());
}

std::string Helper(const std::string& name) {
  return ForTarget(fs::path(TheTarget().helpers) / (name + (TheTarget().windows ? ".exe" : "")));
}

std::string RegexEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// A fresh program directory holding a copy of the binary under test.
class ProgramDir {
 public:
  ProgramDir() {
    std::string pattern = "/tmp/ordovan-dir-XXXXXX";
    root_ = ::mkdtemp(pattern.data());
    fs::create_directories(root_ / "bin");
    fs::copy_file(TheTarget().binary, Program());
  }
  ~ProgramDir() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path Dir() const { return root_ / "bin"; }
  fs::path Root() const { return root_; }
  fs::path Program() const { return Dir() / TheTarget().exeName; }

  void Write(const std::string& relative, const std::string& text) const {
    fs::path path = Dir() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  RunResult Run(const std::vector<std::string>& args,
                StandardOutput out = StandardOutput::File, int timeoutSeconds = 60) const {
    std::vector<std::string> argv = TheTarget().runner;
    argv.push_back(Program().string());
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, out, root_.string(), timeoutSeconds);
  }

 private:
  fs::path root_;
};

std::string Eol() { return TheTarget().eol; }

// Checks the two banner lines and returns what follows them.
std::string AfterBanner(const std::string& output) {
  const std::string& eol = TheTarget().eol;
  std::size_t first = output.find(eol);
  EXPECT_EQ(first, 73u) << output;
  EXPECT_TRUE(output.starts_with("Ordovan ")) << output;
  std::size_t second = output.find(eol, first + eol.size());
  if (first == std::string::npos || second == std::string::npos) return output;
  std::string notice = output.substr(first + eol.size(), second - first - eol.size());
  EXPECT_NE(notice.find("The Ordovan authors"), std::string::npos) << notice;
  EXPECT_NE(notice.find("https://"), std::string::npos) << notice;
  EXPECT_EQ(notice.find(TheTarget().bullet), std::string::npos) << notice;
  return output.substr(second + eol.size());
}

// The lines of a missing configuration file: an empty line, the message, and
// the path tried with the reason.
std::string MissingLines(const std::string& path, const std::string& reason = "no such file") {
  return Eol() + TheTarget().bullet + "Configuration file not specified or not found!" + Eol() +
         TheTarget().bullet + path + ": " + reason + Eol();
}
// The same for a path that is there but is no file that can be read.
std::string MissingPattern(const std::string& path) {
  return RegexEscape(Eol() + TheTarget().bullet + "Configuration file not specified or not found!" +
                     Eol() + TheTarget().bullet + path + ": ") +
         "(not a regular file|cannot be read \\(.+\\))" + RegexEscape(Eol());
}
std::string DoneLine() { return TheTarget().bullet + "Done." + Eol(); }

void ExpectCleanExit(const RunResult& result, int status) {
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, status);
  if (!TheTarget().windows) {
    EXPECT_EQ(result.errors, "") << "nothing goes to standard error";
  }
}

constexpr const char* kEmptyChain = "[File1]\r\nName=\r\nSize=wait\r\nTime=30\r\n[File2]\r\n";

TEST(EndToEnd, TargetIsConfigured) {
  ASSERT_FALSE(TheTarget().binary.empty()) << "ORDOVAN_BINARY is not set";
  ASSERT_TRUE(fs::exists(TheTarget().binary)) << TheTarget().binary;
  if (TheTarget().windows) {
    ASSERT_FALSE(TheTarget().runner.empty()) << "ORDOVAN_RUNNER";
  }
}

struct ConfigScenario {
  const char* name;
  std::map<std::string, std::string> files;  // relative to the program directory
  std::vector<std::string> args;             // '/' becomes '\' for Windows
  bool found;                                // the empty chain was read
  std::string tried = "ordovan.ini";         // when not: the file looked for, and why
  std::string reason = "no such file";
};

TEST(EndToEnd, FindsTheConfigurationFileBelowTheProgramDirectoryOnly) {
  const ConfigScenario scenarios[] = {
      {"no configuration file", {}, {}, false},
      {"default file", {{"ordovan.ini", kEmptyChain}}, {}, true},
      {"argument below the program directory", {{"sub/night.ini", kEmptyChain}},
       {"sub/night.ini"}, true},
      {"pair of quotation marks, then the name", {{"sub/night.ini", kEmptyChain}},
       {"", "sub/night.ini"}, true},
      {"pair of quotation marks alone", {{"ordovan.ini", kEmptyChain}}, {""}, true},
      {"quoted name with blanks", {{"my chains/night shift.ini", kEmptyChain}},
       {"my chains/night shift.ini"}, true},
      {"argument naming a directory", {{"sub/night.ini", kEmptyChain}}, {"sub"}, false, "sub",
       "not a regular file"},
      {"wildcard matching a file", {{"a.ini", kEmptyChain}}, {"*.ini"}, false, "*.ini"},
      {"argument naming a missing file", {{"ordovan.ini", kEmptyChain}}, {"other.ini"}, false,
       "other.ini"},
  };
  for (const ConfigScenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    ProgramDir dir;
    for (const auto& [path, text] : s.files) dir.Write(path, text);
    std::vector<std::string> args;
    for (const std::string& arg : s.args) args.push_back(Native(arg));
    RunResult result = dir.Run(args);
    ExpectCleanExit(result, s.found ? 0 : 2);
    EXPECT_EQ(AfterBanner(result.output),
              s.found ? DoneLine() : MissingLines(ForTarget(dir.Dir() / s.tried), s.reason));
  }
}

TEST(EndToEnd, FileInTheCurrentDirectoryIsNotUsed) {
  ProgramDir dir;
  // The run's working directory is the root above the program directory.
  std::ofstream(dir.Root() / "night.ini", std::ios::binary) << kEmptyChain;
  RunResult result = dir.Run({"night.ini"});
  ExpectCleanExit(result, 2);
  EXPECT_EQ(AfterBanner(result.output), MissingLines(ForTarget(dir.Dir() / "night.ini")));
}

TEST(EndToEnd, RedirectedOutputHoldsExactlyTheLinesPrinted) {
  ProgramDir dir;
  dir.Write("ordovan.ini", kEmptyChain);
  RunResult result = dir.Run({});
  ExpectCleanExit(result, 0);
  EXPECT_TRUE(result.output.ends_with(DoneLine()));
  // Banner (75 + notice) and closing line, nothing added or converted.
  EXPECT_EQ(result.output.find('\n'), 72u + Eol().size());
  EXPECT_EQ(AfterBanner(result.output), DoneLine());
}

// A report that standard output refuses goes to standard error: a failure
// is never silent.
TEST(EndToEnd, BrokenStandardOutputEndsWithStatus1AndTheReportOnStandardError) {
  const std::pair<const char*, StandardOutput> faults[] = {
      {"standard output closed", StandardOutput::Closed},
      {"standard output on /dev/full", StandardOutput::DiskFull},
      {"pipe whose reader has gone", StandardOutput::BrokenPipe},
  };
  const std::regex report("(.|\n)*Exception EInOutError in module " + RegexEscape(TheTarget().exeName) +
                          " at [0-9A-F]{16}\\.\nI/O error [0-9]+\\." + RegexEscape(Eol()) + "(.|\n)*");
  for (const auto& [name, fault] : faults) {
    SCOPED_TRACE(name);
    ProgramDir dir;
    dir.Write("ordovan.ini", kEmptyChain);
    RunResult result = dir.Run({}, fault);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(std::regex_match(result.errors, report)) << result.errors;
  }
}

// ordovan | head -c 1: the reader goes after the first byte.
TEST(EndToEnd, ReaderThatLeavesEarlyGetsTheReportOnStandardError) {
  ProgramDir dir;
  dir.Write("ordovan.ini", "[File1]\nName=" + Helper("sleeper") + "\nCmdS=100\nSize=wait\nTime=1\n");
  std::string command;
  for (const std::string& part : TheTarget().runner) command += "'" + part + "' ";
  command += "'" + dir.Program().string() + "' 2>errors.txt; echo $? >status.txt";
  RunResult result = RunProgram({"/bin/sh", "-c", "{ " + command + "; } | head -c 1"},
                                StandardOutput::File, dir.Root().string(), 60);
  EXPECT_EQ(result.output, "O");
  EXPECT_EQ(ReadWholeFile((dir.Root() / "status.txt").string()), "1\n");
  std::string errors = ReadWholeFile((dir.Root() / "errors.txt").string());
  EXPECT_NE(errors.find("Exception EInOutError in module " + TheTarget().exeName), std::string::npos)
      << errors;
}

// The time stamp of the C locale: MM/dd/yy and a 24-hour clock on POSIX;
// Wine's default locale for Windows (M/d/yyyy h:mm:ss and AM or PM).
std::string StampPattern() {
  return TheTarget().windows
             ? "[0-9]{1,2}/[0-9]{1,2}/[0-9]{4}( [0-9]{1,2}:[0-9]{2}:[0-9]{2} (AM|PM))?"
             : "[0-9]{2}/[0-9]{2}/[0-9]{2}( [0-9]{2}:[0-9]{2}:[0-9]{2})?";
}

std::string RunLinePattern(const std::string& name) {
  return RegexEscape(TheTarget().bullet) + StampPattern() + " Run: " + RegexEscape(name) +
         RegexEscape(Eol());
}

TEST(EndToEnd, WaitEntryRunsToItsEndBeforeItsDoneLine) {
  ProgramDir dir;
  const std::string name = Helper("record_args");
  const std::string record = ForTarget(dir.Root() / "args.txt");
  const std::string cmdS = record + " 7 \"two words\" x";
  dir.Write("ordovan.ini", "[File1]\r\nName=" + name + "\r\nCmdS=" + cmdS +
                               "\r\nSize=wait\r\nTime=0\r\n");
  RunResult result = dir.Run({});
  ExpectCleanExit(result, 0);  // the helper's own status 7 is not looked at
  const std::string commandLine = "\"" + name + "\" " + cmdS;
  std::string rest = AfterBanner(result.output);
  EXPECT_TRUE(std::regex_match(
      rest, std::regex(RunLinePattern(name) + RegexEscape(TheTarget().bullet + "<" + commandLine +
                                                         "> done!" + Eol() + DoneLine()))))
      << rest;
  EXPECT_EQ(ReadWholeFile((dir.Root() / "args.txt").string()), "start\narg:7\narg:two words\narg:x\nend\n");
}

TEST(EndToEnd, FailedStartIsReportedTheChainGoesOnAndTheStatusIs3) {
  ProgramDir dir;
  const std::string missing = ForTarget(dir.Root() / (TheTarget().windows ? "nothing.exe" : "nothing"));
  const std::string record = ForTarget(dir.Root() / "args.txt");
  dir.Write("ordovan.ini", "[File2]\nName=" + missing + "\nSize=wait\n[File5]\nName=" +
                               Helper("record_args") + "\nCmdS=" + record + "\nSize=wait\n");
  RunResult result = dir.Run({});
  ExpectCleanExit(result, 3);
  std::string rest = AfterBanner(result.output);
  const std::string& bullet = TheTarget().bullet;
  EXPECT_TRUE(std::regex_match(
      rest, std::regex(RunLinePattern(missing) +
                       RegexEscape(bullet + "<\"" + missing + "\" > failed!" + Eol()) +
                       RegexEscape(bullet + missing + ": no such file" + Eol()) +
                       RunLinePattern(Helper("record_args")) + ".*done!" + RegexEscape(Eol()) +
                       RegexEscape(DoneLine()))))
      << rest;
  EXPECT_EQ(ReadWholeFile((dir.Root() / "args.txt").string()), "start\nend\n");
}

TEST(EndToEnd, ShellModeStartIsNotWaitedFor) {
  ProgramDir dir;
  const fs::path marker = dir.Root() / "ended.txt";
  dir.Write("ordovan.ini", "[File1]\nName=" + Helper("sleeper") + "\nCmdS=1500 " +
                               ForTarget(marker) + "\nSize=hide\n");
  RunResult result = dir.Run({});
  ExpectCleanExit(result, 0);
  EXPECT_FALSE(fs::exists(marker)) << "the program was waited for";
  EXPECT_TRUE(std::regex_match(AfterBanner(result.output),
                               std::regex(RunLinePattern(Helper("sleeper")) +
                                          RegexEscape(DoneLine()))))
      << result.output;
  // It was started all the same, and goes on after Ordovan has ended.
  for (int i = 0; i < 200 && !fs::exists(marker); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(fs::exists(marker)) << "the program was never started";
}

// The processes whose parent is pid and that have ended but not been
// collected (state Z in /proc/PID/stat).
// The process directories of /proc.
std::vector<fs::path> ProcessDirectories() {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
      found.push_back(it->path());
    }
  }
  return found;
}

int ZombieChildren(pid_t parent) {
  int zombies = 0;
  for (const fs::path& process : ProcessDirectories()) {
    std::string stat = ReadWholeFile((process / "stat").string());
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    char state = 0;
    pid_t ppid = 0;
    fields >> state >> ppid;
    if (ppid == parent && state == 'Z') ++zombies;
  }
  return zombies;
}

// The process running the program at path, or 0.
pid_t ProcessOf(const fs::path& program) {
  for (const fs::path& process : ProcessDirectories()) {
    std::error_code error;
    fs::path exe = fs::read_symlink(process / "exe", error);
    if (!error && exe == program) return static_cast<pid_t>(std::atoi(process.filename().c_str()));
  }
  return 0;
}

TEST(EndToEnd, DetachedProgramThatEndsDuringAPauseIsCollectedWithinASecond) {
  if (TheTarget().windows) GTEST_SKIP() << "POSIX: zombie processes";
  ProgramDir dir;
  // The program ends 0.2 s after its start, early in a pause of 5 seconds.
  dir.Write("ordovan.ini", "[File1]\nName=" + Helper("sleeper") + "\nCmdS=200\nSize=hide\nTime=5\n");
  int zombieSamples = 0, samples = 0;
  std::thread watcher([&] {
    auto start = std::chrono::steady_clock::now();
    pid_t ordovan = 0;
    for (;;) {
      double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (elapsed > 4.5) break;
      if (ordovan == 0) ordovan = ProcessOf(dir.Program());
      // From 1.5 s on, the ended program must have been collected.
      if (ordovan != 0 && elapsed >= 1.5) {
        ++samples;
        zombieSamples += ZombieChildren(ordovan);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  RunResult result = dir.Run({});
  watcher.join();
  ExpectCleanExit(result, 0);
  EXPECT_GT(samples, 10) << "the run was not watched";
  EXPECT_EQ(zombieSamples, 0) << "an ended program stayed a zombie during the pause";
}

TEST(EndToEnd, PauseCountsDownOnOneRowAndLastsItsSeconds) {
  ProgramDir dir;
  dir.Write("ordovan.ini", "[File1]\nName=" + Helper("record_args") + "\nCmdS=" +
                               ForTarget(dir.Root() / "args.txt") + "\nSize=hide\nTime=2\n");
  RunResult result = dir.Run({});
  ExpectCleanExit(result, 0);
  EXPECT_GE(result.seconds, 2.0);
  const std::string& bullet = TheTarget().bullet;
  // A file gets one line when the pause begins, on both systems.
  const std::string pause = bullet + "Sleep:  2" + Eol();
  EXPECT_TRUE(std::regex_match(AfterBanner(result.output),
                               std::regex(RunLinePattern(Helper("record_args")) +
                                          RegexEscape(pause + DoneLine()))))
      << result.output;
}

// Terminal output without the cursor control sequences (ESC [ ... letter) that
// a console may add of its own; title sequences (ESC ] ... BEL) stay.
std::string WithoutCursorControl(const std::string& text) {
  return std::regex_replace(text, std::regex("\x1B\\[[0-?]*[ -/]*[@-~]"), "");
}

TEST(EndToEnd, TitlesFollowTheRunOnATerminal) {
  ProgramDir dir;
  const std::string sleeper = Helper("sleeper");
  dir.Write("ordovan.ini", "[File1]\nName=" + sleeper + "\nCmdS=300\nSize=wait\nTime=1\n");
  RunResult result = dir.Run({}, StandardOutput::Terminal);
  ExpectCleanExit(result, 0);
  const std::string out = WithoutCursorControl(result.output);
  std::size_t position = 0;
  for (const std::string& expected :
       {"\x1B]0;Ordovan [run: " + sleeper + "]\a", std::string("sleeper-ended"),
        std::string("> done!"), std::string("\x1B]0;Ordovan [sleep:1]\a"),
        std::string("Done."), std::string("\x1B]0;Ordovan [done]\a")}) {
    std::size_t found = out.find(expected, position);
    EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << expected << "\nin: "
                                        << out;
    if (found != std::string::npos) position = found + expected.size();
  }
}

// Lines that a file or pipe gets between two starts wait in Ordovan's buffer;
// they are handed over before each start, so what a waited program writes to
// the same file lands after its complete "Run:" line and before its result.
// The rows a terminal emulator shows for what a run wrote to its terminal
// (200 columns, as the test's terminal has), blanks at their ends dropped; the
// last element is "cursor: ROW COLUMN".
std::vector<std::string> Screen(const std::string& bytes) {
  char name[] = "/tmp/ordovan-screen-XXXXXX";
  int fd = ::mkstemp(name);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return {};
  ::close(fd);
  RunResult shown = RunProgram({"/usr/bin/python3", TheTarget().render, name, "200", "24"},
                               StandardOutput::File, "/tmp");
  fs::remove(name);
  EXPECT_EQ(shown.status, 0) << shown.errors;
  std::vector<std::string> rows;
  std::stringstream text(shown.output);
  for (std::string row; std::getline(text, row);) rows.push_back(row);
  return rows;
}

// What a person sees at the end of a run in a terminal (or Wine's console):
// each line as printed, nothing left of the countdown, "Done." alone on its row.
TEST(EndToEnd, TerminalShowsDoneAloneOnItsRowAfterACountdown) {
  ProgramDir dir;
  const std::string record = Helper("record_args");
  dir.Write("ordovan.ini", "[File1]\nName=" + record + "\nCmdS=" + ForTarget(dir.Root() / "a.txt") +
                               "\nSize=wait\nTime=2\n");
  // Wine's console writes to the terminal in the character set of the
  // locale: a UTF-8 terminal, as users have.
  ::setenv("LC_ALL", "C.UTF-8", 1);
  RunResult result = dir.Run({}, StandardOutput::Terminal);
  ::setenv("LC_ALL", DefaultLocale(TheTarget().windows), 1);
  ExpectCleanExit(result, 0);
  std::vector<std::string> rows = Screen(result.output);
  const std::string square = "\xE2\x96\xA0 ";  // a terminal shows the bullet as U+25A0
  auto done = std::find(rows.begin(), rows.end(), square + "Done.");
  ASSERT_NE(done, rows.end()) << ::testing::PrintToString(rows);
  for (const std::string& row : rows) {
    EXPECT_EQ(row.find("Sleep:"), std::string::npos) << "a countdown row stayed: " << row;
  }
  EXPECT_TRUE(std::regex_match(*(done - 1), std::regex(RegexEscape(square + "<\"" + record + "\" ") +
                                                       ".*> done!")))
      << ::testing::PrintToString(rows);
}

// A terminal that says it understands no control sequences gets no title.
TEST(EndToEnd, NoTitleForATerminalWithoutControlSequences) {
  if (TheTarget().windows) GTEST_SKIP() << "POSIX: TERM";
  for (const char* term : std::initializer_list<const char*>{"dumb", "", nullptr}) {
    SCOPED_TRACE(term ? std::string("TERM=") + term : std::string("TERM unset"));
    ProgramDir dir;
    dir.Write("ordovan.ini", "[File1]\nName=" + Helper("sleeper") + "\nCmdS=0\nSize=wait\nTime=1\n");
    if (term) {
      ::setenv("TERM", term, 1);
    } else {
      ::unsetenv("TERM");
    }
    RunResult result = dir.Run({}, StandardOutput::Terminal);
    ::setenv("TERM", "xterm", 1);
    ExpectCleanExit(result, 0);
    EXPECT_EQ(result.output.find("\x1B]"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Done."), std::string::npos) << result.output;
  }
}

TEST(EndToEnd, WaitedProgramsOutputLandsBetweenItsRunAndResultLines) {
  for (StandardOutput out : {StandardOutput::File, StandardOutput::Pipe}) {
    SCOPED_TRACE(out == StandardOutput::File ? "file" : "pipe");
    ProgramDir dir;
    const std::string sleeper = Helper("sleeper");
    dir.Write("ordovan.ini", "[File1]\nName=" + sleeper + "\nCmdS=0\nSize=wait\n[File2]\nName=" +
                                 sleeper + "\nCmdS=0\nSize=wait\n");
    RunResult result = dir.Run({}, out);
    ExpectCleanExit(result, 0);
    const std::string entry = RunLinePattern(sleeper) + "sleeper-ended\r?\n" +
                              RegexEscape(TheTarget().bullet + "<\"" + sleeper + "\" 0> done!" + Eol());
    std::string rest = AfterBanner(result.output);
    EXPECT_TRUE(std::regex_match(rest, std::regex(entry + entry + RegexEscape(DoneLine())))) << rest;
  }
}

// What a started program's standard input, output and error were, from the
// records of the record_fds helper: one "fd:target" line each, then the
// "ignored:" mask of the signals it ignores.
std::vector<std::string> WaitForRecords(const fs::path& file, std::size_t lines) {
  std::vector<std::string> records;
  for (int i = 0; i < 100; ++i) {
    records.clear();
    std::stringstream text(ReadWholeFile(file.string()));
    for (std::string line; std::getline(text, line);) records.push_back(line);
    if (records.size() >= lines) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return records;
}

TEST(EndToEnd, ShellStartsNeverHoldAPipeOfOrdovans) {
  if (TheTarget().windows) GTEST_SKIP() << "POSIX: a shell start on Windows gets its own console";
  ProgramDir dir;
  const fs::path record = dir.Root() / "fds.txt";
  std::string chain;
  int slot = 0;
  for (const char* mode : {"normal", "max", "Wait", "hide"}) {
    chain += "[File" + std::to_string(++slot) + "]\nName=" + Helper("record_fds") + "\nCmdS=" +
             record.string() + " 5000\nSize=" + mode + "\n";
  }
  dir.Write("ordovan.ini", chain);
  RunResult result = dir.Run({}, StandardOutput::Pipe);
  ExpectCleanExit(result, 0);
  EXPECT_TRUE(result.output.ends_with(DoneLine())) << result.output;
  EXPECT_LT(result.outputEndSeconds - result.seconds, 1.0)
      << "the reader saw the end of the output only when the started programs ended";
  std::vector<std::string> records = WaitForRecords(record, 16);
  ASSERT_EQ(records.size(), 16u) << "not every entry was started";
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i % 4 == 3) continue;  // the signal mask
    EXPECT_EQ(records[i], std::to_string(i % 4) + ":/dev/null") << "entry " << i / 4 + 1;
  }
}

TEST(EndToEnd, ShownShellStartOnATerminalWritesToThatTerminal) {
  if (TheTarget().windows) GTEST_SKIP() << "POSIX: a shell start on Windows gets its own console";
  ProgramDir dir;
  // The two are not waited for: each records into a file of its own.
  const fs::path shown = dir.Root() / "shown.txt", hidden = dir.Root() / "hidden.txt";
  dir.Write("ordovan.ini", "[File1]\nName=" + Helper("record_fds") + "\nCmdS=" + shown.string() +
                               "\nSize=normal\n[File2]\nName=" + Helper("record_fds") +
                               "\nCmdS=" + hidden.string() + "\nSize=hide\n");
  RunResult result = dir.Run({}, StandardOutput::Terminal);
  ExpectCleanExit(result, 0);
  std::vector<std::string> records = WaitForRecords(shown, 4);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0], "0:/dev/null");
  EXPECT_TRUE(records[1].starts_with("1:/dev/pts/")) << records[1];
  EXPECT_EQ(records[2], "2:" + records[1].substr(2));
  records = WaitForRecords(hidden, 4);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0], "0:/dev/null");
  EXPECT_EQ(records[1], "1:/dev/null");
  EXPECT_EQ(records[2], "2:/dev/null");
}

// Ordovan ignores SIGPIPE and SIGXFSZ for itself only: every program it starts,
// waited for or not, gets them back at their defaults.
TEST(EndToEnd, StartedProgramsGetTheIgnoredSignalsBack) {
  if (TheTarget().windows) GTEST_SKIP() << "POSIX signals";
  ProgramDir dir;
  const fs::path waited = dir.Root() / "waited.txt", detached = dir.Root() / "detached.txt";
  dir.Write("ordovan.ini", "[File1]\nName=" + Helper("record_fds") + "\nCmdS=" +
                               waited.string() + "\nSize=wait\n[File2]\nName=" +
                               Helper("record_fds") + "\nCmdS=" + detached.string() +
                               "\nSize=hide\n");
  RunResult result = dir.Run({});
  ExpectCleanExit(result, 0);
  for (const fs::path& record : {waited, detached}) {
    std::vector<std::string> records = WaitForRecords(record, 4);
    ASSERT_EQ(records.size(), 4u) << record;
    ASSERT_TRUE(records[3].starts_with("ignored:")) << records[3];
    unsigned long long ignored = std::stoull(records[3].substr(8), nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << "SIGPIPE ignored in " << record;
    EXPECT_EQ(ignored & (1ull << (SIGXFSZ - 1)), 0u) << "SIGXFSZ ignored in " << record;
  }
}

TEST(EndToEnd, FileSizeLimitEndsTheRunWithItsReportAndStatus1) {
  if (TheTarget().windows) GTEST_SKIP() << "POSIX: ulimit -f";
  ProgramDir dir;
  dir.Write("ordovan.ini", kEmptyChain);
  RunResult result = dir.Run({}, StandardOutput::SizeLimited);
  EXPECT_EQ(result.signal, 0) << "killed by SIGXFSZ";
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output.size(), 100u);
}

// Binds a UNIX socket at path, so that a socket file stands there.
void MakeSocketFile(const fs::path& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

TEST(EndToEnd, AConfigurationThatIsNoRegularFileIsMissing) {
  struct Case { const char* name; std::function<void(const fs::path&)> make; };
  const Case cases[] = {
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"link to /dev/urandom", [](const fs::path& p) { fs::create_symlink("/dev/urandom", p); }},
      {"socket", [](const fs::path& p) { MakeSocketFile(p); }},
      {"link to a directory", [](const fs::path& p) { fs::create_symlink("/tmp", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramDir dir;
    c.make(dir.Dir() / "ordovan.ini");
    RunResult result = dir.Run({}, StandardOutput::File, 20);
    ExpectCleanExit(result, 2);
    EXPECT_LT(result.seconds, 10.0);
    std::string rest = AfterBanner(result.output);
    EXPECT_TRUE(std::regex_match(rest, std::regex(MissingPattern(ForTarget(dir.Dir() / "ordovan.ini")))))
        << rest;
  }
  // A link to a regular file is that file.
  ProgramDir dir;
  dir.Write("real.ini", kEmptyChain);
  fs::create_symlink(dir.Dir() / "real.ini", dir.Dir() / "ordovan.ini");
  RunResult result = dir.Run({});
  ExpectCleanExit(result, 0);
  EXPECT_EQ(AfterBanner(result.output), DoneLine());
}

// The UTF-16 text of a chain file, as Notepad's "Unicode" save writes it.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return bytes;
}

TEST(EndToEnd, Utf16ChainFilesRunTheirEntries) {
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "UTF-16BE" : "UTF-16LE");
    ProgramDir dir;
    const std::string record = ForTarget(dir.Root() / "args.txt");
    dir.Write("ordovan.ini", Utf16("[File1]\r\nName=" + Helper("record_args") + "\r\nCmdS=" +
                                       record + " 0 \"two words\"\r\nSize=wait\r\n",
                                   bigEndian));
    RunResult result = dir.Run({});
    ExpectCleanExit(result, 0);
    EXPECT_EQ(ReadWholeFile((dir.Root() / "args.txt").string()),
              "start\narg:0\narg:two words\nend\n");
  }
}

// A document, not a program, in a shell mode reaches the program that opens
// documents of its kind: on Windows by the file association, registered here
// in the test's own Wine prefix; on POSIX by xdg-open, here a stand-in that
// records its arguments.
TEST(EndToEnd, DocumentInAShellModeReachesItsOpener) {
  ProgramDir dir;
  const fs::path record = dir.Root() / "args.txt";
  const std::string document = ForTarget(dir.Dir() / "report.ordovandoc");
  dir.Write("report.ordovandoc", "a document\n");
  dir.Write("ordovan.ini", "[File1]\nName=" + document + "\nCmdS=-ignored\nSize=normal\n");
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  if (TheTarget().windows) {
    const std::string classes = "HKCR\\";
    const std::string command =
        "\"" + Helper("record_args") + "\" \"" + ForTarget(record) + "\" 0 \"%1\"";
    for (const std::vector<std::string>& add :
         {std::vector<std::string>{classes + ".ordovandoc", "/ve", "/d", "OrdovanTest.Document"},
          std::vector<std::string>{classes + "OrdovanTest.Document\\shell\\open\\command", "/ve",
                                   "/d", command}}) {
      std::vector<std::string> argv = TheTarget().runner;
      argv.insert(argv.end(), {"reg", "add"});
      argv.insert(argv.end(), add.begin(), add.end());
      argv.push_back("/f");
      ASSERT_EQ(RunProgram(argv, StandardOutput::File, dir.Root().string()).status, 0);
    }
  } else {
    dir.Write("opener/xdg-open", "#!/bin/sh\nexec " + Helper("record_args") + " " +
                                     record.string() + " 0 \"$@\"\n");
    fs::permissions(dir.Dir() / "opener/xdg-open", fs::perms::owner_all);
    ::setenv("PATH", ((dir.Dir() / "opener").string() + ":" + oldPath).c_str(), 1);
  }
  RunResult result = dir.Run({});
  ::setenv("PATH", oldPath.c_str(), 1);
  ExpectCleanExit(result, 0);
  std::vector<std::string> lines;
  for (int i = 0; i < 200 && !ReadWholeFile(record.string()).ends_with("end\n"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // xdg-open takes the document alone; the Windows command line gets %1.
  EXPECT_EQ(ReadWholeFile(record.string()), "start\narg:0\narg:" + document + "\nend\n");
}

// A document that cannot be opened is a failed start: its own "failed!" line
// and exit status 3, the chain going on as for a "wait" entry.
TEST(EndToEnd, ShellStartOfAMissingDocumentFailsWithStatus3) {
  ProgramDir dir;
  const std::string missing = ForTarget(dir.Dir() / "gone.ordovandoc");
  const std::string record = ForTarget(dir.Root() / "args.txt");
  dir.Write("ordovan.ini", "[File1]\nName=" + missing + "\nSize=normal\n[File2]\nName=" +
                               Helper("record_args") + "\nCmdS=" + record + "\nSize=wait\n");
  RunResult result = dir.Run({});
  ExpectCleanExit(result, 3);
  const std::string& bullet = TheTarget().bullet;
  std::string rest = AfterBanner(result.output);
  EXPECT_TRUE(std::regex_match(rest, std::regex(RunLinePattern(missing) +
                                                RegexEscape(bullet + "<" + missing + "> failed!" + Eol()) +
                                                RegexEscape(bullet + missing + ": no such file" + Eol()) +
                                                RunLinePattern(Helper("record_args")) + ".*done!" +
                                                RegexEscape(Eol() + DoneLine()))))
      << rest;
}

// A full path (what tab completion or Explorer gives) names the file itself.
TEST(EndToEnd, AnAbsoluteConfigurationPathIsUsedAsItStands) {
  ProgramDir dir;
  const fs::path elsewhere = dir.Root() / "chains" / "night shift.ini";
  fs::create_directories(elsewhere.parent_path());
  const fs::path record = dir.Root() / "args.txt";
  std::ofstream(elsewhere, std::ios::binary)
      << "[File1]\nName=" + Helper("record_args") + "\nCmdS=" + ForTarget(record) + "\nSize=wait\n";
  RunResult result = dir.Run({ForTarget(elsewhere)});
  ExpectCleanExit(result, 0);
  EXPECT_EQ(ReadWholeFile(record.string()), "start\nend\n");
  RunResult check = dir.Run({"--check", ForTarget(elsewhere)});
  ExpectCleanExit(check, 0);
  EXPECT_TRUE(AfterBanner(check.output).starts_with(TheTarget().bullet + "Configuration file: " +
                                                    ForTarget(elsewhere) + Eol()))
      << check.output;
}

// Windows: a console shows the characters the ANSI text stands for, whatever
// the console's code page, and the bullet as the square; a file gets the
// ANSI bytes and the byte 0xFE exactly as before. Read back from the console
// buffer with the console's own functions (console_probe).
TEST(EndToEnd, WindowsConsoleShowsTheRightCharactersAndFilesKeepTheirBytes) {
  if (!TheTarget().windows) GTEST_SKIP() << "Windows consoles and code pages";
  struct Case {
    const char* locale;     // Wine's locale: it sets the ANSI code page
    const char* codePage;   // the console's output code page (0: as it is)
    std::string nameBytes;  // the entry's name in the ANSI code page
    std::string shown;      // what the console shows for it (UTF-8)
    std::string stampShows; // a piece of the time stamp as shown, or empty
  };
  const Case cases[] = {
      {"C.UTF-8", "437", "J\xF6rg \xC4.txt", "J\xC3\xB6rg \xC3\x84.txt", ""},
      {"C.UTF-8", "65001", "J\xF6rg \xC4.txt", "J\xC3\xB6rg \xC3\x84.txt", ""},
      // Shift-JIS: 日本語.txt
      {"ja_JP.UTF-8", "932", "\x93\xFA\x96\x7B\x8C\xEA.txt", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", ""},
      // The Arabic date holds right-to-left marks, the byte 0xFE of code page 1256.
      {"ar_SA.UTF-8", "0", "x", "x", "\xE2\x80\x8F/"},
  };
  const std::string probe = ForTarget(fs::path(TheTarget().helpers).parent_path() / "console_probe.exe");
  const std::string square = "\xE2\x96\xA0 ";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " code page " + c.codePage);
    ProgramDir dir;
    dir.Write("ordovan.ini", "[File1]\r\nName=" + c.nameBytes + "\r\nSize=normal\r\n");
    const fs::path report = dir.Root() / "console.txt";
    ::setenv("LC_ALL", c.locale, 1);
    std::vector<std::string> argv = TheTarget().runner;
    argv.insert(argv.end(), {probe, ForTarget(report), c.codePage, ForTarget(dir.Program())});
    RunResult shown = RunProgram(argv, StandardOutput::Terminal, dir.Root().string());
    RunResult file = dir.Run({});
    ::setenv("LC_ALL", DefaultLocale(TheTarget().windows), 1);
    EXPECT_EQ(shown.status, 3) << "the made-up document cannot be opened";
    std::string screen = ReadWholeFile(report.string());
    EXPECT_NE(screen.find(" Run: " + c.shown + "\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find(square + "<" + c.shown + "> failed!\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\n" + square + "Done.\n"), std::string::npos) << screen;
    if (!c.stampShows.empty()) {
      EXPECT_NE(screen.find(c.stampShows), std::string::npos) << screen;
    }
    // The file: ANSI bytes, CR LF, and the bullet byte 0xFE, or the code
    // page's own square where 0xFE is a lead byte (932).
    const std::string bullet = std::string(c.codePage) == "932" ? "\x81\xA1 " : "\xFE ";
    EXPECT_EQ(file.status, 3);
    EXPECT_NE(file.output.find(" Run: " + c.nameBytes + "\r\n"), std::string::npos) << file.output;
    EXPECT_NE(file.output.find(bullet + "<" + c.nameBytes + "> failed!\r\n"), std::string::npos);
    EXPECT_TRUE(file.output.ends_with(bullet + "Done.\r\n")) << file.output;
    if (!c.stampShows.empty()) {
      EXPECT_NE(file.output.find("\xFE/"), std::string::npos) << "the mark's byte";
    }
  }
}

// Windows: an interrupt (Ctrl-C, a closed window, log-off) during a run with
// redirected output keeps every line written before it, also those still in
// the 128-byte buffer.
TEST(EndToEnd, WindowsInterruptKeepsTheRedirectedLinesWrittenBeforeIt) {
  if (!TheTarget().windows) GTEST_SKIP() << "Windows console control events";
  ProgramDir dir;
  const std::string missing = ForTarget(dir.Dir() / "gone.ordovandoc");
  dir.Write("ordovan.ini", "[File1]\r\nName=" + missing + "\r\nSize=normal\r\nTime=30\r\n");
  const fs::path output = dir.Root() / "out.txt";
  const std::string probe = ForTarget(fs::path(TheTarget().helpers).parent_path() / "interrupt_probe.exe");
  std::vector<std::string> argv = TheTarget().runner;
  argv.insert(argv.end(), {probe, ForTarget(output), "2500", ForTarget(dir.Program())});
  RunResult result = RunProgram(argv, StandardOutput::Terminal, dir.Root().string(), 60);
  EXPECT_FALSE(result.timedOut);
  EXPECT_LT(result.seconds, 20.0) << "the interrupt did not end the run";
  std::string written = ReadWholeFile(output.string());
  std::string rest = AfterBanner(written);
  EXPECT_TRUE(std::regex_match(
      rest, std::regex(RunLinePattern(missing) + RegexEscape("\xFE <" + missing + "> failed!\r\n") +
                       "\xFE [^\r\n]*\r\n" + RegexEscape("\xFE Sleep: 30\r\n"))))
      << written;
  EXPECT_GT(written.size() % 128, 0u) << "only whole blocks were written";
}

// Windows: a console window of its own (started from a shortcut) stays 15
// seconds after a failure, counting down; with another program on the
// console (a command prompt) it closes at once. Under Wine a terminal has no
// Windows program on it, so a run on a terminal counts as a window of its own.
TEST(EndToEnd, WindowsConsoleOfItsOwnStaysAfterAFailure) {
  if (!TheTarget().windows) GTEST_SKIP() << "Windows console windows";
  ProgramDir dir;
  RunResult alone = dir.Run({}, StandardOutput::Terminal, 60);
  EXPECT_EQ(alone.status, 2);
  EXPECT_GE(alone.seconds, 15.0);
  std::vector<std::string> rows = Screen(alone.output);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_NE(rows[rows.size() - 2].find("This window closes in  1 s"), std::string::npos)
      << ::testing::PrintToString(rows);

  const std::string probe = ForTarget(fs::path(TheTarget().helpers).parent_path() / "console_probe.exe");
  std::vector<std::string> argv = TheTarget().runner;
  argv.insert(argv.end(), {probe, ForTarget(dir.Root() / "console.txt"), "0", ForTarget(dir.Program())});
  RunResult shared = RunProgram(argv, StandardOutput::Terminal, dir.Root().string(), 60);
  EXPECT_EQ(shared.status, 2);
  EXPECT_LT(shared.seconds, 10.0);
}

// Windows: every letter in every path. The program in a folder whose name
// is no ANSI text, a chain file of such a name, saved as Notepad saves it
// (UTF-8 without a mark), naming documents and a program in such folders
// with such parameters, all of which arrive intact.
TEST(EndToEnd, WindowsTakesEveryLetterInEveryPath) {
  if (!TheTarget().windows) GTEST_SKIP() << "Windows: ANSI and UTF-16 functions";
  // Wine names Linux files in the character set of the locale; its ANSI code
  // page stays 1252, in which Cyrillic has no place.
  ::setenv("LC_ALL", "C.UTF-8", 1);
  struct RestoreLocale {
    ~RestoreLocale() { ::setenv("LC_ALL", DefaultLocale(TheTarget().windows), 1); }
  } restore;
  ProgramDir dir;
  const fs::path programDir = dir.Root() / u8"\u041A\u0430\u0442\u044C";          // Кать
  const fs::path toolDir = dir.Root() / u8"\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u044B";  // Программы
  const fs::path jorg = dir.Root() / u8"J\u00F6rg" / "Bericht.ordovandoc";
  const fs::path data = dir.Root() / u8"\u0414\u0430\u043D\u043D\u044B\u0435" /
                        u8"\u043E\u0442\u0447\u0451\u0442.ordovandoc";           // Данные\отчёт
  for (const fs::path& path : {programDir, toolDir, jorg.parent_path(), data.parent_path()}) {
    fs::create_directories(path);
  }
  std::ofstream(jorg) << "a document\n";
  std::ofstream(data) << "a document\n";
  fs::copy_file(dir.Program(), programDir / "ordovan.exe");
  const fs::path tool = toolDir / u8"\u0437\u0430\u043F\u0438\u0441\u044C.exe";  // запись.exe
  fs::copy_file(fs::path(TheTarget().helpers) / "record_args.exe", tool);
  auto target = [](const fs::path& path) {
    std::u8string text = path.u8string();
    return ForTarget(std::string(text.begin(), text.end()));
  };
  const fs::path toolRecord = dir.Root() / "tool.txt";
  const fs::path documentRecord = dir.Root() / "documents.txt";
  const std::string hello = "\"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80\"";
  const std::string chain = "[File1]\r\nName=" + target(jorg) + "\r\nSize=normal\r\n[File2]\r\nName=" +
                            target(data) + "\r\nSize=hide\r\n[File3]\r\nName=" + target(tool) +
                            "\r\nCmdS=" + ForTarget(toolRecord) + " 0 " + hello + " J\xC3\xB6rg\r\nSize=wait\r\n";
  std::ofstream(programDir / u8"\u041A\u0430\u0442\u044C.ini", std::ios::binary) << chain;

  const std::string classes = "HKCR\\";
  const std::string open =
      "\"" + Helper("record_args") + "\" \"" + ForTarget(documentRecord) + "\" 0 \"%1\"";
  for (const std::vector<std::string>& add :
       {std::vector<std::string>{classes + ".ordovandoc", "/ve", "/d", "OrdovanTest.Document"},
        std::vector<std::string>{classes + "OrdovanTest.Document\\shell\\open\\command", "/ve", "/d",
                                 open}}) {
    std::vector<std::string> argv = TheTarget().runner;
    argv.insert(argv.end(), {"reg", "add"});
    argv.insert(argv.end(), add.begin(), add.end());
    argv.push_back("/f");
    ASSERT_EQ(RunProgram(argv, StandardOutput::File, dir.Root().string()).status, 0);
  }

  const std::string chainName = "\xD0\x9A\xD0\xB0\xD1\x82\xD1\x8C.ini";
  std::vector<std::string> argv = TheTarget().runner;
  argv.insert(argv.end(), {(programDir / "ordovan.exe").string(), chainName});
  RunResult result = RunProgram(argv, StandardOutput::File, dir.Root().string());
  ExpectCleanExit(result, 0);
  for (int i = 0; i < 200; ++i) {
    std::string documents = ReadWholeFile(documentRecord.string());
    std::size_t ends = 0;
    for (std::size_t at = 0; (at = documents.find("end\n", at)) != std::string::npos; ++at) ++ends;
    if (ends >= 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(ReadWholeFile(toolRecord.string()),
            "start\narg:0\narg:\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80\n"
            "arg:J\xC3\xB6rg\nend\n");
  std::string documents = ReadWholeFile(documentRecord.string());
  EXPECT_NE(documents.find("arg:" + target(jorg) + "\n"), std::string::npos) << documents;
  EXPECT_NE(documents.find("arg:" + target(data) + "\n"), std::string::npos) << documents;
  // The record in the file is in the ANSI code page: ö is there, Cyrillic is not.
  EXPECT_NE(result.output.find(" Run: " + Native("Z:" + (dir.Root() / "J\xF6rg/Bericht.ordovandoc").string()) + "\r\n"),
            std::string::npos)
      << result.output;

  argv = TheTarget().runner;
  argv.insert(argv.end(), {(programDir / "ordovan.exe").string(), "--check", chainName});
  RunResult check = RunProgram(argv, StandardOutput::File, dir.Root().string());
  ExpectCleanExit(check, 0);
  EXPECT_TRUE(check.output.ends_with("\xFE 3 entries, 0 findings\r\n")) << check.output;
}

TEST(EndToEnd, HelpAndVersionPrintAndStartNothing) {
  std::vector<std::string> help = {"--help", "-h"};
  if (TheTarget().windows) help.push_back("/?");
  const std::string version = std::string("Ordovan ") + ORDOVAN_VERSION + "\r";
  struct Case { std::string argument; bool isHelp; };
  std::vector<Case> cases;
  for (const std::string& word : help) cases.push_back({word, true});
  for (const char* word : {"--version", "-V"}) cases.push_back({word, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    ProgramDir dir;
    const fs::path record = dir.Root() / "args.txt";
    dir.Write("ordovan.ini", "[File1]\nName=" + Helper("record_args") + "\nCmdS=" +
                                 ForTarget(record) + "\nSize=wait\nTime=30\n");
    RunResult result = dir.Run({c.argument}, StandardOutput::Terminal);
    ExpectCleanExit(result, 0);
    EXPECT_LT(result.seconds, 20.0);
    EXPECT_FALSE(fs::exists(record)) << "an entry was started";
    const std::string out = WithoutCursorControl(result.output);
    EXPECT_EQ(out.find("\x1B]0;Ordovan"), std::string::npos) << "a title was set: " << out;
    if (c.isHelp) {
      EXPECT_NE(out.find("Usage: ordovan [CONFIG]"), std::string::npos) << out;
      EXPECT_NE(out.find("Exit status"), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find(version), std::string::npos) << out;
      EXPECT_NE(out.find("The Ordovan authors"), std::string::npos) << out;
    }
  }
  // Anything else is still a configuration file name.
  ProgramDir dir;
  dir.Write("--HELP", kEmptyChain);
  RunResult result = dir.Run({"--HELP"});
  ExpectCleanExit(result, 0);
  EXPECT_EQ(AfterBanner(result.output), DoneLine());
}

// ordovan --check on small chain files, one kind of mistake each: the finding
// names the slot and the key and quotes the text; nothing is started, nothing
// paused, no title set.
TEST(EndToEnd, CheckSaysWhatARunWouldDoAndFindsMistakes) {
  const std::string helper = Helper("record_args");
  struct Case { const char* name; std::string chain; int status; std::string finding; };
  const std::string missing = ForTarget(fs::path("/tmp/ordovan-no-such-dir") /
                                        (TheTarget().windows ? "nothing.exe" : "nothing"));
  const Case cases[] = {
      {"clean", "[File1]\nName=" + helper + "\nCmdS=x\nSize=wait\nTime=30\n", 0, ""},
      {"mode word in capitals", "[File1]\nName=" + helper + "\nSize=Wait\n", 4,
       "line 3: [File1] Size \"Wait\": not a mode word; \"wait\" was probably meant."},
      {"time with a unit", "[File2]\nName=" + helper + "\nSize=wait\nTime=5s\n", 4,
       "line 4: [File2] Time \"5s\": not a whole number of seconds."},
      {"section without a name", "[File1]\nName=" + helper + "\nSize=wait\n[File3]\nCmdS=-x\nTime=30\n", 4,
       "line 4: [File3] Name \"\": empty, while the section has other keys (CmdS, Time)."},
      {"program that is not there", "[File4]\nName=" + missing + "\nSize=wait\n", 4,
       "line 2: [File4] Name \"" + missing + "\": no such program."},
      {"twelfth section", "[File12]\nName=" + helper + "\n[File1]\nName=" + helper + "\nSize=wait\n", 4,
       "line 1: [File12]: not a chain section"},
      {"unknown key", "[File1]\nName=" + helper + "\nSize=wait\nCommand=x\n", 4,
       "line 4: [File1] Command \"x\": not a key of a chain entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramDir dir;
    dir.Write("chain.ini", c.chain);
    RunResult result = dir.Run({"--check", "chain.ini"});
    ExpectCleanExit(result, c.status);
    EXPECT_LT(result.seconds, 15.0) << "the pause was made";
    std::string rest = AfterBanner(result.output);
    const std::string& bullet = TheTarget().bullet;
    EXPECT_TRUE(rest.starts_with(bullet + "Configuration file: " + ForTarget(dir.Dir() / "chain.ini") +
                                 Eol()))
        << rest;
    if (c.finding.empty()) {
      EXPECT_TRUE(rest.ends_with(bullet + "1 entry, 0 findings" + Eol())) << rest;
      EXPECT_NE(rest.find("Slot 1: run \"" + helper + "\" x and wait for its end, then pause 30 "
                          "seconds" + Eol()),
                std::string::npos)
          << rest;
    } else {
      EXPECT_NE(rest.find(Eol() + bullet + c.finding), std::string::npos) << rest;
      EXPECT_TRUE(rest.ends_with(", 1 finding" + Eol())) << rest;
    }
  }

  // On a terminal: no title, and the helper is not started.
  ProgramDir dir;
  const fs::path record = dir.Root() / "args.txt";
  dir.Write("ordovan.ini", "[File1]\nName=" + helper + "\nCmdS=" + ForTarget(record) +
                               "\nSize=wait\nTime=30\n");
  RunResult result = dir.Run({"--check"}, StandardOutput::Terminal);
  ExpectCleanExit(result, 0);
  EXPECT_LT(result.seconds, 15.0);
  EXPECT_EQ(WithoutCursorControl(result.output).find("\x1B]0;"), std::string::npos)
      << result.output;
  EXPECT_FALSE(fs::exists(record)) << "the entry was started";

  // A missing file: the path looked for, then the usual two lines.
  ProgramDir empty;
  RunResult missingFile = empty.Run({"--check", "none.ini"});
  ExpectCleanExit(missingFile, 2);
  EXPECT_EQ(AfterBanner(missingFile.output),
            TheTarget().bullet + "Configuration file: " + ForTarget(empty.Dir() / "none.ini") +
                Eol() + MissingLines(ForTarget(empty.Dir() / "none.ini")));
}

// Registers, in the test's Wine prefix, what opens a .ordovandoc document and
// an ordovantest: URL: record_args, given the record file and the document.
void RegisterWindowsOpeners(const fs::path& record, const fs::path& workingDirectory) {
  const std::string command = "\"" + Helper("record_args") + "\" \"" + ForTarget(record) + "\" 0 \"%1\"";
  const std::string classes = "HKCR\\";
  const std::vector<std::vector<std::string>> keys = {
      {classes + ".ordovandoc", "/ve", "/d", "OrdovanTest.Document"},
      {classes + "OrdovanTest.Document\\shell\\open\\command", "/ve", "/d", command},
      {classes + "ordovantest", "/v", "URL Protocol", "/d", ""},
      {classes + "ordovantest\\shell\\open\\command", "/ve", "/d", command},
  };
  for (const std::vector<std::string>& add : keys) {
    std::vector<std::string> argv = TheTarget().runner;
    argv.insert(argv.end(), {"reg", "add"});
    argv.insert(argv.end(), add.begin(), add.end());
    argv.push_back("/f");
    ASSERT_EQ(RunProgram(argv, StandardOutput::File, workingDirectory.string()).status, 0);
  }
}

// --check says what a run will do. For every mode word and every kind of
// name (a program by its full path, relative to Dir or to the current
// folder, a document, a document in Dir, a URL, a missing program, a Dir
// that is missing or a file), --check predicts "failed!" exactly when the run
// prints it, and whatever it does not predict to fail is started.
TEST(EndToEnd, CheckAndRunAgreeOnEveryKindOfEntry) {
  ProgramDir dir;
  const fs::path record = dir.Root() / "record.txt";
  const std::string recordArgument = ForTarget(record);
  const std::string exe = TheTarget().windows ? ".exe" : "";
  dir.Write("report.ordovandoc", "a document\n");
  fs::create_directories(dir.Dir() / "tools");
  fs::copy_file(fs::path(TheTarget().helpers) / ("record_args" + exe), dir.Dir() / "tools" / ("record_args" + exe));
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  if (TheTarget().windows) {
    RegisterWindowsOpeners(record, dir.Root());
  } else {
    dir.Write("opener/xdg-open", "#!/bin/sh\nexec " + Helper("record_args") + " " + record.string() +
                                     " 0 \"$@\"\n");
    fs::permissions(dir.Dir() / "opener/xdg-open", fs::perms::owner_all);
    ::setenv("PATH", ((dir.Dir() / "opener").string() + ":" + oldPath).c_str(), 1);
  }
  struct Kind {
    const char* name;
    std::string keys;
    bool startsWaited;  // what a run must start with Size=wait
    bool startsOpened;  // and with every other mode word
  };
  const Kind kinds[] = {
      {"program by its full path", "Name=" + Helper("record_args") + "\nCmdS=" + recordArgument + "\n", true, true},
      {"program relative to Dir",
       "Name=" + Native("./record_args" + exe) + "\nCmdS=" + recordArgument + "\nDir=" +
           ForTarget(dir.Dir() / "tools") + "\n", true, true},
      // The run's current folder is the one above the program's.
      {"program relative to the current folder",
       "Name=" + Native("bin/tools/record_args" + exe) + "\nCmdS=" + recordArgument + "\n", true, true},
      {"document by its full path", "Name=" + ForTarget(dir.Dir() / "report.ordovandoc") + "\n", false, true},
      {"document in Dir", "Name=report.ordovandoc\nDir=" + ForTarget(dir.Dir()) + "\n", false, true},
      {"URL", "Name=ordovantest:hello\n", false, true},
      {"missing program", "Name=" + ForTarget(dir.Dir() / ("nothing" + exe)) + "\nCmdS=" + recordArgument + "\n", false, false},
      {"Dir that is not there",
       "Name=" + Helper("record_args") + "\nCmdS=" + recordArgument + "\nDir=" + ForTarget(dir.Root() / "nowhere") + "\n", false, false},
      {"Dir that is a file",
       "Name=" + Helper("record_args") + "\nCmdS=" + recordArgument + "\nDir=" +
           ForTarget(dir.Dir() / "report.ordovandoc") + "\n", false, false},
  };
  for (const char* mode : {"wait", "hide", "normal", "other"}) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(kind.name) + ", Size=" + mode);
      fs::remove(record);
      dir.Write("chain.ini", "[File1]\n" + kind.keys + "Size=" + mode + "\n");
      RunResult check = dir.Run({"--check", "chain.ini"});
      RunResult run = dir.Run({"chain.ini"});
      bool predictedFailure = check.output.find("prints \"failed!\"") != std::string::npos;
      bool failed = run.output.find("> failed!") != std::string::npos;
      EXPECT_EQ(predictedFailure, failed) << check.output << run.output;
      EXPECT_EQ(run.status, failed ? 3 : 0) << run.output;
      // A detached start records a moment later.
      bool started = false;
      for (int i = 0; i < (failed ? 6 : 100) && !started; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        started = ReadWholeFile(record.string()).ends_with("end\n");
      }
      EXPECT_EQ(started, !failed) << check.output << run.output;
      EXPECT_EQ(started, std::string(mode) == "wait" ? kind.startsWaited : kind.startsOpened)
          << check.output << run.output;
    }
  }
  ::setenv("PATH", oldPath.c_str(), 1);
}

// The two findings of a chain started at logon by places[0] and places[1],
// whose program helper places[2] starts on its own as well.
void ExpectDoubleStarts(const std::string& rest, const std::vector<std::string>& places,
                        const std::string& helper) {
  const std::string& bullet = TheTarget().bullet;
  EXPECT_NE(rest.find(bullet + "this chain is started at logon by 2 places: " + places[0] + " and " +
                      places[1] + ". Each runs every program of the chain again: keep one" + Eol()),
            std::string::npos)
      << rest;
  EXPECT_NE(rest.find(bullet + "line 2: [File1] Name \"" + helper + "\": also started at logon by " +
                      places[2] + ", so it runs twice. Start it from one place only" + Eol()),
            std::string::npos)
      << rest;
}

// --check looks at the places a desktop starts programs from at logon, and
// finds this chain started twice, and a program of the chain that another
// place starts on its own.
TEST(EndToEnd, CheckFindsDoubleStartsAtLogon) {
  ProgramDir dir;
  const std::string helper = Helper("record_args");
  dir.Write("ordovan.ini", "[File1]\nName=" + helper + "\nCmdS=" + ForTarget(dir.Root() / "a.txt") +
                               "\nSize=wait\n");
  std::vector<std::string> places;
  std::vector<std::function<void()>> cleanUp;
  if (TheTarget().windows) {
    auto run = [&](std::vector<std::string> words) {
      std::vector<std::string> argv = TheTarget().runner;
      argv.insert(argv.end(), words.begin(), words.end());
      return RunProgram(argv, StandardOutput::File, dir.Root().string());
    };
    const std::string probe = ForTarget(fs::path(TheTarget().helpers).parent_path() / "shortcut_probe.exe");
    RunResult shortcut = run({probe, "OrdovanTest", ForTarget(dir.Program())});
    ASSERT_EQ(shortcut.status, 0) << shortcut.errors;
    places.push_back(shortcut.output.substr(0, shortcut.output.find_last_not_of("\r\n") + 1));
    cleanUp.push_back([=] { run({probe, "--remove", "OrdovanTest"}); });
    const std::string key = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    ASSERT_EQ(run({"reg", "add", key, "/v", "OrdovanTest", "/d", "\"" + ForTarget(dir.Program()) + "\"", "/f"}).status, 0);
    ASSERT_EQ(run({"reg", "add", key, "/v", "OrdovanHelper", "/d", "\"" + helper + "\" --tray", "/f"}).status, 0);
    cleanUp.push_back([=] {
      run({"reg", "delete", key, "/v", "OrdovanTest", "/f"});
      run({"reg", "delete", key, "/v", "OrdovanHelper", "/f"});
    });
    places.push_back(key + ": OrdovanTest");
    places.push_back(key + ": OrdovanHelper");
  } else {
    // A home of its own: an autostart file and an enabled user unit that both
    // run this chain, a hidden one that does not count, and one that starts
    // the chain's program.
    const fs::path config = dir.Root() / "config";
    auto write = [](const fs::path& path, const std::string& text) {
      fs::create_directories(path.parent_path());
      std::ofstream(path) << text;
    };
    write(config / "autostart/ordovan.desktop",
          "[Desktop Entry]\nType=Application\nName=Ordovan\nExec=\"" + dir.Program().string() + "\"\n");
    write(config / "autostart/hidden.desktop",
          "[Desktop Entry]\nType=Application\nName=Old\nExec=" + dir.Program().string() + "\nHidden=true\n");
    write(config / "autostart/helper.desktop",
          "[Desktop Entry]\nType=Application\nName=Helper\nExec=" + helper + " --tray\n");
    write(config / "systemd/user/ordovan.service",
          "[Unit]\nDescription=Ordovan\n[Service]\nExecStart=" + dir.Program().string() + " ordovan.ini\n");
    fs::create_directories(config / "systemd/user/graphical-session.target.wants");
    fs::create_symlink(config / "systemd/user/ordovan.service",
                       config / "systemd/user/graphical-session.target.wants/ordovan.service");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    cleanUp.push_back([] { ::setenv("XDG_CONFIG_HOME", "/tmp/ordovan-e2e-config", 1); });
    places = {(config / "autostart/ordovan.desktop").string(),
              (config / "systemd/user/graphical-session.target.wants/ordovan.service").string(),
              (config / "autostart/helper.desktop").string()};
  }
  RunResult result = dir.Run({"--check"});
  for (auto& clean : cleanUp) clean();
  ExpectCleanExit(result, 4);
  std::string rest = AfterBanner(result.output);
  const std::string& bullet = TheTarget().bullet;
  ExpectDoubleStarts(rest, places, helper);
  EXPECT_TRUE(rest.ends_with(bullet + "1 entry, 2 findings" + Eol())) << rest;
}

// Every chain that a run ends with a "failed!" line is flagged by --check
// first: the failing scenarios of this suite, checked.
TEST(EndToEnd, CheckFlagsEveryChainThatARunFailsOn) {
  const std::string record = ForTarget(fs::path("/tmp/ordovan-check-record.txt"));
  const std::string missingProgram = ForTarget(fs::path("/tmp/ordovan-no-such-dir") /
                                               (TheTarget().windows ? "nothing.exe" : "nothing"));
  const std::string missingDocument = ForTarget(fs::path("/tmp/ordovan-no-such-dir/gone.ordovandoc"));
  const std::string chains[] = {
      "[File2]\nName=" + missingProgram + "\nSize=wait\n[File5]\nName=" + Helper("record_args") +
          "\nCmdS=" + record + "\nSize=wait\n",
      "[File1]\nName=" + missingDocument + "\nSize=normal\n[File2]\nName=" + Helper("record_args") +
          "\nCmdS=" + record + "\nSize=wait\n",
  };
  for (const std::string& chain : chains) {
    ProgramDir dir;
    dir.Write("ordovan.ini", chain);
    RunResult run = dir.Run({});
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("> failed!"), std::string::npos) << run.output;
    RunResult check = dir.Run({"--check"});
    EXPECT_EQ(check.status, 4) << check.output;
  }
}

// Dir: the folder an entry starts in, relative to the program's directory.
TEST(EndToEnd, DirIsTheCurrentDirectoryOfTheStartedProgram) {
  ProgramDir dir;
  fs::create_directories(dir.Dir() / "work");
  fs::create_directories(dir.Root() / "abs folder");
  const fs::path record = dir.Root() / "cwd.txt";
  dir.Write("ordovan.ini", "[File1]\nName=" + Helper("record_cwd") + "\nCmdS=" + ForTarget(record) +
                               "\nSize=wait\nDir=work\n[File2]\nName=" + Helper("record_cwd") +
                               "\nCmdS=" + ForTarget(record) + "\nSize=wait\nDir=" +
                               ForTarget(dir.Root() / "abs folder") + "\n[File3]\nName=" +
                               Helper("record_cwd") + "\nCmdS=" + ForTarget(record) +
                               "\nSize=wait\nDir=missing\n");
  RunResult result = dir.Run({});
  ExpectCleanExit(result, 3);  // the start in a folder that is not there fails
  EXPECT_EQ(ReadWholeFile(record.string()),
            ForTarget(dir.Dir() / "work") + "\n" + ForTarget(dir.Root() / "abs folder") + "\n");
  EXPECT_NE(result.output.find("\" " + ForTarget(record) + "> failed!" + Eol()), std::string::npos)
      << result.output;
}

// Expand=yes: a variable of the environment reaches the program's arguments.
TEST(EndToEnd, ExpandYesHandsTheVariablesValueToTheProgram) {
  ProgramDir dir;
  const fs::path record = dir.Root() / "args.txt";
  const std::string variable = TheTarget().windows ? "%ORDOVAN_TEST_VALUE%" : "${ORDOVAN_TEST_VALUE}";
  const std::string unset = TheTarget().windows ? "%ORDOVAN_TEST_UNSET%" : "$ORDOVAN_TEST_UNSET";
  dir.Write("ordovan.ini", "[File1]\nName=" + Helper("record_args") + "\nCmdS=" + ForTarget(record) +
                               " 0 " + variable + " " + unset + "\nSize=wait\nExpand=yes\n");
  ::setenv("ORDOVAN_TEST_VALUE", "from-the-environment", 1);
  RunResult result = dir.Run({});
  ::unsetenv("ORDOVAN_TEST_VALUE");
  ExpectCleanExit(result, 0);
  EXPECT_EQ(ReadWholeFile(record.string()),
            "start\narg:0\narg:from-the-environment\narg:" + unset + "\nend\n");
}

// Skip=running: no second copy of a running program, and no pause for it.
TEST(EndToEnd, SkipRunningLeavesARunningProgramAlone) {
  ProgramDir dir;
  const std::string sleeper = Helper("sleeper");
  dir.Write("ordovan.ini", "[File1]\nName=" + sleeper + "\nCmdS=1\nSize=wait\nSkip=running\nTime=5\n");
  // Not running: started, and its pause made.
  RunResult started = dir.Run({});
  ExpectCleanExit(started, 0);
  EXPECT_GE(started.seconds, 5.0);
  EXPECT_NE(started.output.find(" Run: " + sleeper + Eol()), std::string::npos) << started.output;

  // Running (started here): skipped, nothing started, no pause.
  pid_t running = ::fork();
  if (running == 0) {
    std::vector<std::string> argv = TheTarget().runner;
    argv.push_back(TheTarget().windows ? sleeper : (fs::path(TheTarget().helpers) / "sleeper").string());
    argv.push_back("20000");
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 1);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  // Under Wine the program runs once Wine's server has it, which may take a
  // few seconds when that server is just starting or ending: a run that
  // still finds it missing starts it (for 1 ms) and is tried again.
  std::this_thread::sleep_for(std::chrono::milliseconds(TheTarget().windows ? 3000 : 300));
  RunResult skipped = dir.Run({});
  for (int attempt = 0; TheTarget().windows && attempt < 5 &&
                        skipped.output.find(" Skip: ") == std::string::npos;
       ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    skipped = dir.Run({});
  }
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);
  if (TheTarget().windows) {
    // Wine's server keeps the process until it has seen it end.
    std::vector<std::string> argv = TheTarget().runner;
    argv.insert(argv.end(), {"taskkill", "/f", "/im", "sleeper.exe"});
    RunProgram(argv, StandardOutput::File, "/tmp");
  }
  ExpectCleanExit(skipped, 0);
  EXPECT_LT(skipped.seconds, 4.0) << "the pause was made";
  std::string rest = AfterBanner(skipped.output);
  EXPECT_TRUE(std::regex_match(rest, std::regex(RegexEscape(TheTarget().bullet) + StampPattern() +
                                                RegexEscape(" Skip: " + sleeper + " (already running)" +
                                                            Eol() + DoneLine()))))
      << rest;
}

// A redirected run makes exactly the writes the flush rules give: on POSIX
// one write per whole line, so that a log records each line as it happens
// and no other writer lands inside one. Counted with strace, without a
// controlling terminal (no titles).
TEST(EndToEnd, RedirectedRunWritesEachLineWholeWithOneWrite) {
  if (TheTarget().windows) GTEST_SKIP() << "strace counts POSIX system calls";
  ProgramDir dir;
  std::string chain;
  for (int slot = 1; slot <= 11; ++slot) {
    chain += "[File" + std::to_string(slot) + "]\nName=/bin/true\nSize=wait\nTime=" +
             (slot == 4 ? "2" : "0") + "\n";
  }
  dir.Write("ordovan.ini", chain);
  const fs::path trace = dir.Root() / "strace.txt";
  // A sanitizer build's leak check cannot run under ptrace and would write
  // its complaint; only the program's own writes to standard output count
  // (a sanitizer also writes to pipes of its own).
  ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  RunResult result = RunProgram({"/usr/bin/setsid", "-w", "/usr/bin/strace", "-e", "trace=write",
                                 "-s", "4096", "-o", trace.string(), dir.Program().string()},
                                StandardOutput::File, dir.Root().string());
  ::unsetenv("ASAN_OPTIONS");
  ExpectCleanExit(result, 0);
  ASSERT_TRUE(result.output.ends_with(DoneLine())) << result.output;
  EXPECT_EQ(result.output.find('\r'), std::string::npos) << "no carriage return in a file";

  std::size_t lines = 0;
  for (char c : result.output) lines += c == '\n';
  std::stringstream text(ReadWholeFile(trace.string()));
  std::size_t calls = 0;
  for (std::string line; std::getline(text, line);) {
    if (!line.starts_with("write(1, \"")) continue;
    ++calls;
    // strace shows a line end as \n: exactly one, at the end of the text.
    std::size_t close = line.find("\", ");
    std::string written = line.substr(10, close - 10);
    EXPECT_TRUE(written.ends_with("\\n")) << line;
    EXPECT_EQ(written.find("\\n"), written.size() - 2) << line;
  }
  EXPECT_EQ(calls, lines) << ReadWholeFile(trace.string());
}

// What a reader of a pipe (a journal, a log collector) gets, and when: the
// chunks it reads, each with the seconds since the start.
struct TimedChunk {
  double seconds;
  std::string text;
};

std::vector<TimedChunk> ReadPipeAsItComes(const std::vector<std::string>& argv,
                                          const std::string& directory) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  auto start = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  std::vector<TimedChunk> chunks;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    chunks.push_back({seconds, std::string(buffer, static_cast<std::size_t>(got))});
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return chunks;
}

TEST(EndToEnd, APipeGetsEachLineWholeWhenItHappens) {
  if (TheTarget().windows) GTEST_SKIP() << "POSIX: lines for logs; Windows keeps 128-byte blocks";
  ProgramDir dir;
  const std::string sleeper = Helper("sleeper");
  dir.Write("ordovan.ini", "[File1]\nName=" + sleeper + "\nCmdS=0\nSize=wait\nTime=3\n[File2]\nName=" +
                               sleeper + "\nCmdS=0\nSize=wait\n");
  std::vector<TimedChunk> chunks = ReadPipeAsItComes({dir.Program().string()}, dir.Root().string());
  std::string all;
  double doneAt = -1, secondRunAt = -1;
  int runLines = 0;
  for (const TimedChunk& chunk : chunks) {
    EXPECT_TRUE(chunk.text.ends_with("\n")) << "a line was cut: " << chunk.text;
    all += chunk.text;
    std::size_t done = chunk.text.find("0> done!");
    if (done != std::string::npos && doneAt < 0) doneAt = chunk.seconds;
    if (chunk.text.find(" Run: ") != std::string::npos && ++runLines == 2) secondRunAt = chunk.seconds;
  }
  EXPECT_EQ(all.find('\r'), std::string::npos) << all;
  EXPECT_TRUE(all.ends_with(DoneLine())) << all;
  // Every "Run:" line is one whole line of its own.
  std::stringstream lines(all);
  int wholeRunLines = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" Run: ") == std::string::npos) continue;
    EXPECT_TRUE(std::regex_match(line + "\n", std::regex(RunLinePattern(sleeper)))) << line;
    ++wholeRunLines;
  }
  EXPECT_EQ(wholeRunLines, 2);
  // The first entry's result line arrives when it happens, not after the
  // pause that follows it.
  ASSERT_GE(doneAt, 0) << all;
  ASSERT_GE(secondRunAt, 0) << all;
  EXPECT_GE(secondRunAt - doneAt, 2.5) << "done at " << doneAt << " s, next start at " << secondRunAt;
}

// Until: a pause that ends when a test server starts listening, a gate that
// waits for a file, and a condition that never holds.
TEST(EndToEnd, APauseEndsWhenAPortOpens) {
  ProgramDir dir;
  // A free port on the loopback: bound, then closed again until it is time.
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  const int port = ntohs(address.sin_port);
  const std::string condition = "port:127.0.0.1:" + std::to_string(port);
  const std::string record = ForTarget(dir.Root() / "a.txt");
  dir.Write("ordovan.ini", "[File1]\nName=" + Helper("record_args") + "\nCmdS=" + record +
                               "\nSize=wait\nTime=20\nUntil=" + condition + "\n[File2]\nName=" +
                               Helper("record_args") + "\nCmdS=" + record + "\nSize=wait\n");
  auto start = std::chrono::steady_clock::now();
  double openedAt = 0;
  int listener = -1;
  std::thread server([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(TheTarget().windows ? 4000 : 1500));
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 16);
    openedAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  });
  std::vector<std::string> argv = TheTarget().runner;
  argv.push_back(dir.Program().string());
  std::vector<TimedChunk> chunks = ReadPipeAsItComes(argv, dir.Root().string());
  server.join();
  ::close(listener);
  std::string all;
  double secondRunAt = -1;
  int runs = 0;
  for (const TimedChunk& chunk : chunks) {
    all += chunk.text;
    for (std::size_t at = 0; (at = chunk.text.find(" Run: ", at)) != std::string::npos; ++at) {
      if (++runs == 2) secondRunAt = chunk.seconds;
    }
  }
  EXPECT_NE(all.find(TheTarget().bullet + "Ready: " + condition + " ("), std::string::npos) << all;
  ASSERT_GE(secondRunAt, 0) << all;
  EXPECT_LT(secondRunAt - openedAt, 0.5) << "port open at " << openedAt << " s, next start at " << secondRunAt;
  EXPECT_LT(secondRunAt, 15.0) << "the pause was not cut short";
}

TEST(EndToEnd, AGateWaitsForAFileAndAConditionNeverMetEndsWithStatus5) {
  ProgramDir dir;
  const std::string record = ForTarget(dir.Root() / "a.txt");
  dir.Write("ordovan.ini", "[File1]\nUntil=file:../flag\nTime=15\n[File2]\nName=" + Helper("record_args") +
                               "\nCmdS=" + record + "\nSize=wait\n");
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::ofstream(dir.Root() / "flag") << "ready\n";
  });
  RunResult gate = dir.Run({});
  later.join();
  ExpectCleanExit(gate, 0);
  EXPECT_LT(gate.seconds, 8.0);
  std::string rest = AfterBanner(gate.output);
  const std::string& bullet = TheTarget().bullet;
  EXPECT_TRUE(std::regex_search(rest, std::regex("^" + RegexEscape(bullet) + StampPattern() +
                                                 RegexEscape(" Wait: file:../flag" + Eol()))))
      << rest;
  EXPECT_TRUE(std::regex_search(rest, std::regex(RegexEscape(bullet + "Ready: file:../flag (") +
                                                 "[0-3]" + RegexEscape(" s)" + Eol()))))
      << rest;
  EXPECT_EQ(ReadWholeFile((dir.Root() / "a.txt").string()), "start\nend\n");

  dir.Write("ordovan.ini", "[File1]\nName=" + Helper("record_args") + "\nCmdS=" + record +
                               "\nSize=wait\nTime=2\nUntil=file:never\n");
  RunResult never = dir.Run({});
  ExpectCleanExit(never, 5);
  EXPECT_GE(never.seconds, 2.0);
  EXPECT_NE(never.output.find(bullet + "Not ready: file:never (2 s)" + Eol()), std::string::npos)
      << never.output;
}

// A virtual X screen (Xvfb) for the windows Wine shows, as DISPLAY for as
// long as the object lives; first is the lowest display number it may take.
class VirtualScreen {
 public:
  explicit VirtualScreen(int first) {
    const std::string display = ":" + std::to_string(first + ::getpid() % 9);
    screen_ = ::fork();
    if (screen_ == 0) {
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl("/usr/bin/Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1024x768x24", nullptr);
      ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::setenv("DISPLAY", display.c_str(), 1);
  }
  ~VirtualScreen() {
    ::unsetenv("DISPLAY");
    ::kill(screen_, SIGTERM);
    ::waitpid(screen_, nullptr, 0);
  }
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

 private:
  pid_t screen_ = -1;
};

// Windows under Wine, on a virtual X screen: a window that a program shows
// after a while, and the notification area of Wine's desktop.
TEST(EndToEnd, WindowsWaitsForAWindowAndForTheTray) {
  if (!TheTarget().windows) GTEST_SKIP() << "Windows: windows and the taskbar";
  VirtualScreen screen(90);

  ProgramDir dir;
  const std::string probe = ForTarget(fs::path(TheTarget().helpers).parent_path() / "window_probe.exe");
  dir.Write("ordovan.ini", "[File1]\r\nName=" + probe + "\r\nCmdS=\"Probe Mail - Inbox\" 1500 8000\r\n"
                           "Size=normal\r\nTime=20\r\nUntil=window:Mail - Inbox\r\n");
  RunResult window = dir.Run({});
  EXPECT_EQ(window.status, 0) << window.output;
  EXPECT_NE(window.output.find("\xFE Ready: window:Mail - Inbox ("), std::string::npos) << window.output;
  EXPECT_LT(window.seconds, 15.0);

  dir.Write("ordovan.ini", "[File1]\r\nUntil=tray\r\nTime=10\r\n");
  std::vector<std::string> argv = TheTarget().runner;
  argv.insert(argv.end(), {"explorer", "/desktop=shell,800x600", ForTarget(dir.Program())});
  RunResult tray = RunProgram(argv, StandardOutput::File, dir.Root().string(), 60);
  EXPECT_NE(tray.output.find("\xFE Ready: tray ("), std::string::npos) << tray.output;
}


// Windows: --adopt moves the user's and all users' Run values and a Startup
// shortcut (arguments, start folder, minimized) into the chain and switches
// each off as Task Manager does; the chain then starts each once as it
// would have started; --restore gives back every value and file. (POSIX:
// tests/logon/adopt_test.sh, with dex.)
TEST(EndToEnd, WindowsAdoptThenRestoreGivesBackEveryValue) {
  if (!TheTarget().windows) GTEST_SKIP() << "the autostart files are tested by logon.adopt";
  ProgramDir dir;
  auto run = [&](std::vector<std::string> words) {
    std::vector<std::string> argv = TheTarget().runner;
    argv.insert(argv.end(), words.begin(), words.end());
    return RunProgram(argv, StandardOutput::File, dir.Root().string());
  };
  const std::string software = "Software\\Microsoft\\Windows\\CurrentVersion";
  const std::string userRun = "HKCU\\" + software + "\\Run", allRun = "HKLM\\" + software + "\\Run";
  const std::string approved = "\\" + software + "\\Explorer\\StartupApproved";
  const std::string record = ForTarget(dir.Root() / "started.txt");
  const std::string helper = Helper("record_args");
  const std::string probe = ForTarget(fs::path(TheTarget().helpers).parent_path() / "shortcut_probe.exe");
  const std::string folder = ForTarget(dir.Root());
  dir.Write("chain.ini", "; mine\r\n[File1]\r\nName=" + helper + "\r\nCmdS=\"" + record +
                             "\" 0 mine\r\nSize=wait\r\n");
  auto cleanUp = [&] {
    for (const char* value : {"OrdovanAdoptA", "OrdovanAdoptB", "Ordovan"}) {
      run({"reg", "delete", userRun, "/v", value, "/f"});
      run({"reg", "delete", "HKCU" + approved + "\\Run", "/v", value, "/f"});
    }
    run({"reg", "delete", allRun, "/v", "OrdovanAdoptC", "/f"});
    run({"reg", "delete", "HKLM" + approved + "\\Run", "/v", "OrdovanAdoptC", "/f"});
    run({"reg", "delete", "HKCU" + approved + "\\StartupFolder", "/v", "OrdovanAdoptD.lnk", "/f"});
    run({probe, "--remove", "OrdovanAdoptD"});
  };
  cleanUp();
  ASSERT_EQ(run({"reg", "add", userRun, "/v", "OrdovanAdoptA", "/d", "\"" + helper + "\" \"" + record + "\" 0 A \"a b\"",
                 "/f"}).status, 0);
  ASSERT_EQ(run({"reg", "add", "HKCU" + approved + "\\Run", "/v", "OrdovanAdoptA", "/t", "REG_BINARY", "/d",
                 "060000000000000000000000", "/f"}).status, 0);
  ASSERT_EQ(run({"reg", "add", userRun, "/v", "OrdovanAdoptB", "/t", "REG_EXPAND_SZ", "/d",
                 "\"" + helper + "\" \"" + record + "\" 0 B", "/f"}).status, 0);
  ASSERT_EQ(run({"reg", "add", allRun, "/v", "OrdovanAdoptC", "/d", "\"" + helper + "\" \"" + record + "\" 0 C",
                 "/f"}).status, 0);
  const std::string cwd = ForTarget(dir.Root() / "cwd.txt");
  RunResult shortcut = run({probe, "OrdovanAdoptD", Helper("record_cwd"), "\"" + cwd + "\"", folder, "7"});
  ASSERT_EQ(shortcut.status, 0) << shortcut.errors;
  const std::string link = shortcut.output.substr(0, shortcut.output.find_last_not_of("\r\n") + 1);

  // The values of the keys touched, and the bytes of the files.
  auto snapshot = [&] {
    std::string values;
    for (const std::string& key : {userRun, allRun, "HKCU" + approved + "\\Run", "HKLM" + approved + "\\Run",
                                   "HKCU" + approved + "\\StartupFolder"}) {
      std::istringstream lines(run({"reg", "query", key}).output);
      for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("    ")) values += key + line + "\n";
      }
    }
    std::ifstream chain(dir.Dir() / "chain.ini", std::ios::binary);
    return values + std::string(std::istreambuf_iterator<char>(chain), {});
  };
  const std::string before = snapshot();

  RunResult adopt = dir.Run({"--adopt", "chain.ini"});
  ExpectCleanExit(adopt, 0);
  const std::string& bullet = TheTarget().bullet;
  const std::string adopted = AfterBanner(adopt.output);
  for (const std::string& line :
       {"Slot 2: " + helper + ", from " + userRun + ": OrdovanAdoptA", "Slot 3: " + helper + ", from " + userRun +
        ": OrdovanAdoptB", "Slot 4: " + Helper("record_cwd") + ", from " + link, "Slot 5: " + helper + ", from " + allRun +
        ": OrdovanAdoptC", "Logon start: " + userRun + ": Ordovan runs this chain (added)"}) {
    EXPECT_NE(adopted.find(bullet + line + Eol()), std::string::npos) << line << "\n" << adopted;
  }
  std::string switches = run({"reg", "query", "HKCU" + approved + "\\Run"}).output +
                         run({"reg", "query", "HKCU" + approved + "\\StartupFolder"}).output +
                         run({"reg", "query", "HKLM" + approved + "\\Run"}).output;
  for (const char* name : {"OrdovanAdoptA", "OrdovanAdoptB", "OrdovanAdoptD.lnk", "OrdovanAdoptC"}) {
    EXPECT_TRUE(std::regex_search(switches, std::regex(std::string(name) + " +REG_BINARY +03000000[0-9A-F]{16}")))
        << name << "\n" << switches;
  }
  // The desktop's starts are off: --check finds no double start.
  RunResult check = dir.Run({"--check", "chain.ini"});
  EXPECT_EQ(check.status, 0) << check.output;

  // Each starts once, as it would have: its parameters, and the shortcut's
  // start folder (record_args writes its own; the wait for an idle machine
  // is left out, which only makes this slow).
  std::ifstream adoptedChain(dir.Dir() / "chain.ini", std::ios::binary);
  std::string quick((std::istreambuf_iterator<char>(adoptedChain)), {});
  quick = std::regex_replace(quick, std::regex("Until=idle\r\n"), "");
  quick = std::regex_replace(quick, std::regex("Time=30"), "Time=0");
  EXPECT_NE(quick.find("Size=min\r\nSkip=running"), std::string::npos) << "the shortcut's Run: Minimized\n" << quick;
  quick = std::regex_replace(quick, std::regex("Size=(normal|min)"), "Size=wait");
  EXPECT_NE(quick.find("CmdS=\"\"" + cwd + "\"\"\r\nDir=" + folder + "\r\nSize=wait"), std::string::npos) << quick;
  dir.Write("quick.ini", quick);
  RunResult chain = dir.Run({"quick.ini"});
  ExpectCleanExit(chain, 0);
  std::ifstream started(dir.Root() / "started.txt", std::ios::binary);
  std::string lines((std::istreambuf_iterator<char>(started)), {});
  for (const char* expected : {"mine\n", "A\narg:a b\n", "B\n", "C\n"}) {
    EXPECT_NE(lines.find(std::string("start\narg:0\narg:") + expected + "end\n"), std::string::npos)
        << expected << "\n" << lines;
  }
  std::size_t starts = 0;
  for (std::size_t at = lines.find("start\n"); at != std::string::npos; at = lines.find("start\n", at + 1)) ++starts;
  EXPECT_EQ(starts, 4u) << "each once:\n" << lines;
  std::ifstream startedIn(dir.Root() / "cwd.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(startedIn), {}), folder + "\n");

  RunResult restore = dir.Run({"--restore", "chain.ini"});
  ExpectCleanExit(restore, 0);
  EXPECT_NE(restore.output.find(bullet + "4 put back" + Eol()), std::string::npos) << restore.output;
  const std::string after = snapshot();
  cleanUp();
  EXPECT_EQ(after, before);
}

// --check reads the logon places as a desktop does: past a Run value larger
// than 64 KiB, without the entries that Task Manager's Startup tab or
// X-GNOME-Autostart-enabled switched off, through sh -c and env wrappers and
// continued unit lines; a file too large to be a desktop file is named.
TEST(EndToEnd, CheckReadsLogonPlacesAsTheDesktopStartsThem) {
  ProgramDir dir;
  const std::string helper = Helper("record_args");
  dir.Write("ordovan.ini", "[File1]\nName=" + helper + "\nCmdS=" + ForTarget(dir.Root() / "a.txt") +
                               "\nSize=wait\n");
  std::vector<std::string> places;
  std::string notChecked;
  std::vector<std::function<void()>> cleanUp;
  if (TheTarget().windows) {
    auto run = [&](std::vector<std::string> words) {
      std::vector<std::string> argv = TheTarget().runner;
      argv.insert(argv.end(), words.begin(), words.end());
      return RunProgram(argv, StandardOutput::File, dir.Root().string());
    };
    const std::string software = "Software\\Microsoft\\Windows\\CurrentVersion";
    const std::string key = "HKCU\\" + software + "\\Run";
    const std::string approved = "HKCU\\" + software + "\\Explorer\\StartupApproved";
    const std::string program = "\"" + ForTarget(dir.Program()) + "\"";
    cleanUp.push_back([=] {
      for (const char* value : {"AAAOrdovanBig", "OrdovanTestRun", "OrdovanTestOff", "OrdovanHelper"}) {
        run({"reg", "delete", key, "/v", value, "/f"});
        run({"reg", "delete", approved + "\\Run", "/v", value, "/f"});
      }
      run({"reg", "delete", approved + "\\StartupFolder", "/v", "OrdovanTestOff.lnk", "/f"});
    });
    // A value of more than 64 KiB, first in the key (added first, and first
    // by name, in which order Wine keeps a key's values). reg add cannot
    // write it: a command line holds at most 32767 characters.
    std::u16string big = u"\uFEFFWindows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" +
                         std::u16string(software.begin(), software.end()) +
                         u"\\Run]\r\n\"AAAOrdovanBig\"=\"C:\\\\Tools\\\\big.exe " + std::u16string(40000, u'x') +
                         u"\"\r\n";
    dir.Write("big.reg", std::string(reinterpret_cast<const char*>(big.data()), big.size() * 2));
    ASSERT_EQ(run({"reg", "import", ForTarget(dir.Dir() / "big.reg")}).status, 0);
    ASSERT_EQ(run({"reg", "add", key, "/v", "OrdovanTestRun", "/d", program, "/f"}).status, 0);
    ASSERT_EQ(run({"reg", "add", key, "/v", "OrdovanTestOff", "/d", program, "/f"}).status, 0);
    ASSERT_EQ(run({"reg", "add", key, "/v", "OrdovanHelper", "/d", "\"" + helper + "\" --tray", "/f"}).status, 0);
    // Task Manager's switches: 03 off, 06 on, for a Run value; 01 off for a
    // shortcut of the Startup folder, named with its file name. Value names
    // match in any letter case, as the registry's do.
    const std::string off = "030000005b0dc5d8a3b0d901", on = "060000000000000000000000";
    ASSERT_EQ(run({"reg", "add", approved + "\\Run", "/v", "ordovantestoff", "/t", "REG_BINARY", "/d", off, "/f"})
                  .status, 0);
    ASSERT_EQ(run({"reg", "add", approved + "\\Run", "/v", "OrdovanHelper", "/t", "REG_BINARY", "/d", on, "/f"})
                  .status, 0);
    ASSERT_EQ(run({"reg", "add", approved + "\\StartupFolder", "/v", "OrdovanTestOff.lnk", "/t", "REG_BINARY",
                   "/d", "010000000000000000000000", "/f"})
                  .status, 0);
    const std::string probe = ForTarget(fs::path(TheTarget().helpers).parent_path() / "shortcut_probe.exe");
    for (const char* name : {"OrdovanTest", "OrdovanTestOff"}) {
      RunResult shortcut = run({probe, name, ForTarget(dir.Program())});
      ASSERT_EQ(shortcut.status, 0) << shortcut.errors;
      if (places.empty()) places.push_back(shortcut.output.substr(0, shortcut.output.find_last_not_of("\r\n") + 1));
      cleanUp.push_back([=] { run({probe, "--remove", name}); });
    }
    places.push_back(key + ": OrdovanTestRun");
    places.push_back(key + ": OrdovanHelper");
  } else {
    const fs::path config = dir.Root() / "config";
    auto write = [](const fs::path& path, const std::string& text) {
      fs::create_directories(path.parent_path());
      std::ofstream(path) << text;
    };
    const std::string program = dir.Program().string();
    // The log redirection that the README gives for an autostart file.
    write(config / "autostart/ordovan.desktop",
          "[Desktop Entry]\nType=Application\nName=Ordovan\nExec=sh -c \"exec '" + program + "' >>'" +
              (dir.Root() / "ordovan.log").string() + "' 2>&1\"\n");
    write(config / "autostart/off.desktop", "[Desktop Entry]\nType=Application\nName=Off\nExec=" + program +
                                                "\nX-GNOME-Autostart-enabled=false\n");
    write(config / "autostart/helper.desktop",
          "[Desktop Entry]\nType=Application\nName=Helper\nExec=env -u X bash -c \"exec '" + helper +
              "' --tray\"\n");
    write(config / "autostart/huge.desktop",
          "[Desktop Entry]\nType=Application\nExec=" + program + "\n" + std::string(1 << 20, '#') + "\n");
    write(config / "systemd/user/ordovan.service",
          "[Unit]\nDescription=Ordovan\n[Service]\nExecStart=/usr/bin/env LANG=C.UTF-8 \\\n    " + program +
              " ordovan.ini\n");
    fs::create_directories(config / "systemd/user/default.target.wants");
    fs::create_symlink(config / "systemd/user/ordovan.service",
                       config / "systemd/user/default.target.wants/ordovan.service");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    cleanUp.push_back([] { ::setenv("XDG_CONFIG_HOME", "/tmp/ordovan-e2e-config", 1); });
    places = {(config / "autostart/ordovan.desktop").string(),
              (config / "systemd/user/default.target.wants/ordovan.service").string(),
              (config / "autostart/helper.desktop").string()};
    notChecked = (config / "autostart/huge.desktop").string() + " (larger than 1 MiB)";
  }
  RunResult result = dir.Run({"--check"});
  for (auto& clean : cleanUp) clean();
  ExpectCleanExit(result, 4);
  std::string rest = AfterBanner(result.output);
  const std::string& bullet = TheTarget().bullet;
  ExpectDoubleStarts(rest, places, helper);
  if (notChecked.empty()) {
    EXPECT_EQ(rest.find("Not checked"), std::string::npos) << rest;
  } else {
    EXPECT_NE(rest.find(bullet + "Not checked, cannot be read: " + notChecked + Eol()), std::string::npos) << rest;
  }
  EXPECT_TRUE(rest.ends_with(bullet + "1 entry, 2 findings" + Eol())) << rest;
}

// Windows: window:TEXT matches titles in any letter case, by the system's
// case mapping (Cyrillic too), and never Ordovan's own console window, whose
// title ("Ordovan [sleep:3]") holds the text of the second condition.
TEST(EndToEnd, WindowsWindowConditionIgnoresLetterCaseAndItsOwnConsole) {
  if (!TheTarget().windows) GTEST_SKIP() << "Windows: windows and their titles";
  VirtualScreen screen(80);

  ProgramDir dir;
  const std::string probe = ForTarget(fs::path(TheTarget().helpers).parent_path() / "window_probe.exe");
  dir.Write("ordovan.ini", "[File1]\r\nName=" + probe +
                               "\r\nCmdS=\"Probe \xD0\x9F\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0 - Inbox\" 1000 8000\r\n"
                               "Size=normal\r\nTime=20\r\nUntil=window:\xD0\xBF\xD0\x9E\xD0\xA7\xD1\x82\xD0\xB0 - "
                               "iNBOX\r\n");
  RunResult window = dir.Run({});
  EXPECT_EQ(window.status, 0) << window.output;
  EXPECT_NE(window.output.find("\xFE Ready: window:"), std::string::npos) << window.output;
  EXPECT_LT(window.seconds, 15.0);

  // A console window of its own, as a shortcut gives it, titled by the pause.
  dir.Write("ordovan.ini", "[File1]\r\nUntil=window:Ordovan [sleep:\r\nTime=3\r\n");
  std::vector<std::string> argv = TheTarget().runner;
  argv.insert(argv.end(), {"start", "/wait", ForTarget(dir.Program())});
  RunResult own = RunProgram(argv, StandardOutput::File, dir.Root().string(), 60);
  EXPECT_EQ(own.status, 5) << "its own console's title was taken for the window";
  EXPECT_GE(own.seconds, 3.0);
}

}  // namespace

namespace {

// The lines of a run's output after the banner, each without its line end.
std::vector<std::string> OutputLines(const std::string& output) {
  std::vector<std::string> lines;
  std::string rest = AfterBanner(output);
  const std::string& eol = Eol();
  for (std::size_t start = 0, end; (end = rest.find(eol, start)) != std::string::npos; start = end + eol.size()) {
    lines.push_back(rest.substr(start, end - start));
  }
  return lines;
}

// Every "failed!" line is followed by one that says why, in the form of the
// missing-file report.
TEST(EndToEnd, FailedLinesSayWhy) {
  ProgramDir dir;
  const std::string bullet = TheTarget().bullet;
  const std::string exe = TheTarget().windows ? ".exe" : "";
  const std::string missing = ForTarget(fs::path("/nonexistent") / ("prog" + exe));
  const std::string nowhere = ForTarget(dir.Root() / "nowhere");
  dir.Write("report.ordovannone", "a document nothing opens\n");
  const std::string document = ForTarget(dir.Dir() / "report.ordovannone");
  dir.Write("ordovan.ini", "[File1]\nName=" + missing + "\nSize=wait\n[File2]\nName=" + Helper("record_args") +
                               "\nSize=wait\nDir=" + nowhere + "\n[File3]\nName=" + document + "\nSize=normal\n");
  // POSIX: no xdg-open on PATH, so that nothing opens the document.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  if (!TheTarget().windows) ::setenv("PATH", "/nonexistent", 1);
  RunResult result = dir.Run({});
  ::setenv("PATH", oldPath.c_str(), 1);
  ExpectCleanExit(result, 3);
  std::vector<std::string> lines = OutputLines(result.output);
  auto after = [&](const std::string& failed) {
    auto line = std::find(lines.begin(), lines.end(), failed);
    return line == lines.end() || line + 1 == lines.end() ? std::string("(no such line)") : *(line + 1);
  };
  EXPECT_EQ(after(bullet + "<\"" + missing + "\" > failed!"), bullet + missing + ": no such file");
  EXPECT_EQ(after(bullet + "<\"" + Helper("record_args") + "\" > failed!"), bullet + nowhere + ": no such folder (Dir)");
  EXPECT_EQ(after(bullet + "<" + document + "> failed!"), bullet + document + ": no program opens it");
}

// A configuration file name that looks like a mistyped option is answered
// with the options there are.
TEST(EndToEnd, AMistypedOptionIsAnsweredWithTheOptions) {
  ProgramDir dir;
  std::vector<std::string> typos = {"--chek", "-c"};
  if (TheTarget().windows) typos.push_back("/help");
  for (const std::string& typo : typos) {
    SCOPED_TRACE(typo);
    RunResult result = dir.Run({typo});
    ExpectCleanExit(result, 2);
    EXPECT_TRUE(result.output.ends_with(": no such file" + Eol() + TheTarget().bullet +
                                        "Options are --adopt, --check, --help, --restore, --version" + Eol()))
        << result.output;
  }
  RunResult plain = dir.Run({"night.ini"});
  EXPECT_EQ(plain.output.find("Options are"), std::string::npos) << plain.output;
}

// POSIX: the bullet is U+25A0 where the locale's character set is UTF-8 or no
// locale is set at all (a service), '*' elsewhere; nothing else changes.
TEST(EndToEnd, PosixBulletFollowsTheLocalesCharacterSet) {
  if (TheTarget().windows) GTEST_SKIP() << "POSIX locales";
  ProgramDir dir;
  dir.Write("ordovan.ini", "[File1]\nName=" + Helper("record_args") + "\nCmdS=" +
                               ForTarget(dir.Root() / "a.txt") + "\nSize=wait\nTime=1\n");
  struct Case {
    const char* lcAll;
    const char* lang;
    std::string bullet;
  };
  const Case cases[] = {
      {"C.UTF-8", nullptr, "\xE2\x96\xA0 "},
      {"C", nullptr, "* "},
      {nullptr, "POSIX", "* "},
      {nullptr, nullptr, "\xE2\x96\xA0 "},  // no locale variable at all
  };
  std::string reference;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lang ? c.lang : "-"));
    c.lcAll ? ::setenv("LC_ALL", c.lcAll, 1) : ::unsetenv("LC_ALL");
    c.lang ? ::setenv("LANG", c.lang, 1) : ::unsetenv("LANG");
    ::unsetenv("LC_CTYPE");
    RunResult result = dir.Run({});
    ExpectCleanExit(result, 0);
    std::string rest = AfterBanner(result.output);
    // The same lines with the bullet set aside; the time stamps aside too.
    std::string plain = std::regex_replace(rest, std::regex(RegexEscape(c.bullet)), "B ");
    plain = std::regex_replace(plain, std::regex("[0-9]+"), "9");
    EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'),
              std::count(plain.begin(), plain.end(), '\n'));
    EXPECT_TRUE(plain.starts_with("B ")) << rest;
    if (reference.empty()) reference = plain;
    EXPECT_EQ(plain, reference);
  }
  ::setenv("LC_ALL", DefaultLocale(false), 1);
  ::unsetenv("LANG");
}

// POSIX: a terminal that takes no control sequences (TERM=dumb) gets none;
// blanks clear the countdown row, and the screen shows the lines as printed.
TEST(EndToEnd, DumbTerminalGetsNoControlSequences) {
  if (TheTarget().windows) GTEST_SKIP() << "POSIX terminals";
  ProgramDir dir;
  dir.Write("ordovan.ini", "[File1]\nName=" + Helper("record_args") + "\nCmdS=" +
                               ForTarget(dir.Root() / "a.txt") + "\nSize=wait\nTime=12\n[File2]\nUntil=file:" +
                               ForTarget(dir.Root() / "a.txt") + "\nTime=1\n");
  ::setenv("TERM", "dumb", 1);
  RunResult result = dir.Run({}, StandardOutput::Terminal);
  ::setenv("TERM", "xterm", 1);
  ExpectCleanExit(result, 0);
  EXPECT_EQ(result.output.find('\x1B'), std::string::npos) << result.output;
  std::vector<std::string> rows = Screen(result.output);
  const std::string square = "\xE2\x96\xA0 ";
  for (const std::string& row : rows) {
    EXPECT_EQ(row.find("Sleep"), std::string::npos) << "left on the screen: " << row;
  }
  EXPECT_NE(std::find(rows.begin(), rows.end(), square + "Done."), rows.end()) << ::testing::PrintToString(rows);
}

// POSIX: the terminal keeps the title it had (xterm's title stack) and gets it
// back at every end: the end of the chain, Ctrl-C, SIGTERM and SIGHUP.
TEST(EndToEnd, TerminalGetsItsTitleBackAtEveryEnd) {
  if (TheTarget().windows) GTEST_SKIP() << "POSIX terminals";
  ProgramDir dir;
  dir.Write("ordovan.ini", "[File1]\nName=" + Helper("record_args") + "\nCmdS=" +
                               ForTarget(dir.Root() / "a.txt") + "\nSize=wait\nTime=1\n");
  dir.Write("long.ini", "[File1]\nName=" + Helper("record_args") + "\nCmdS=" +
                            ForTarget(dir.Root() / "a.txt") + "\nSize=wait\nTime=30\n");
  const std::string push = "\x1B[22;0t", pop = "\x1B[23;0t", title = "\x1B]0;";
  auto expectRestored = [&](const std::string& output) {
    std::size_t pushed = output.find(push), first = output.find(title), popped = output.rfind(pop);
    ASSERT_NE(pushed, std::string::npos) << output;
    EXPECT_LT(pushed, first) << "the title is kept before the first one is set";
    ASSERT_NE(popped, std::string::npos) << output;
    EXPECT_GT(popped, output.rfind(title)) << "given back after the last";
  };
  RunResult normal = dir.Run({}, StandardOutput::Terminal);
  ExpectCleanExit(normal, 0);
  expectRestored(normal.output);
  for (const char* signal : {"INT", "TERM", "HUP"}) {
    SCOPED_TRACE(signal);
    std::string script = "'" + dir.Program().string() + "' long.ini & sleep 2; kill -" + signal + " $!; wait $!";
    RunResult ended = RunProgram({"/bin/sh", "-c", script}, StandardOutput::Terminal, dir.Dir().string(), 30);
    EXPECT_FALSE(ended.timedOut);
    EXPECT_LT(ended.seconds, 10.0);
    expectRestored(ended.output);
    // The countdown row it was on is cleared for the shell's next line.
    std::size_t cleared = ended.output.rfind("\r\x1B[K");
    ASSERT_NE(cleared, std::string::npos) << ended.output;
    EXPECT_GT(cleared, ended.output.rfind("Sleep:")) << ended.output;
  }
}

// Windows: a file or a pipe gets a pause as one line and the bullet of the
// ANSI code page (its own square where 0xFE is a lead byte), and a character
// the code page cannot hold as '?', never a look-alike.
TEST(EndToEnd, WindowsFilesReadRightInEveryCodePage) {
  if (!TheTarget().windows) GTEST_SKIP() << "Windows code pages";
  ProgramDir dir;
  dir.Write("ordovan.ini", "[File1]\r\nName=C:\\J\xC3\xB6rg\\x.ordovandoc\r\nSize=normal\r\nTime=2\r\n");
  struct Case {
    const char* locale;
    std::string bullet;
    std::string jorg;
  };
  const Case cases[] = {
      {"ja_JP.UTF-8", "\x81\xA1 ", "J?rg"},
      {"en_US.UTF-8", "\xFE ", "J\xF6rg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    ::setenv("LC_ALL", c.locale, 1);
    RunResult result = dir.Run({});
    ::setenv("LC_ALL", DefaultLocale(true), 1);
    EXPECT_EQ(result.status, 3);
    std::string rest = AfterBanner(result.output);
    EXPECT_NE(rest.find(" Run: C:\\" + c.jorg + "\\x.ordovandoc\r\n"), std::string::npos) << rest;
    EXPECT_NE(rest.find("\r\n" + c.bullet + "Sleep:  2\r\n" + c.bullet + "Done.\r\n"), std::string::npos) << rest;
    for (std::size_t at = rest.find('\r'); at != std::string::npos; at = rest.find('\r', at + 1)) {
      EXPECT_EQ(rest[at + 1], '\n') << "a lone carriage return at " << at;
    }
  }
}

// Windows: a console window of its own stays after a condition that was not
// met in time (status 5), as after a failure, so that its lines can be read.
TEST(EndToEnd, WindowsConsoleOfItsOwnStaysAfterANotReadyCondition) {
  if (!TheTarget().windows) GTEST_SKIP() << "Windows console windows";
  ProgramDir dir;
  dir.Write("ordovan.ini", "[File1]\r\nUntil=file:nothing.flag\r\nTime=1\r\n");
  RunResult alone = dir.Run({}, StandardOutput::Terminal, 60);
  EXPECT_EQ(alone.status, 5);
  EXPECT_GE(alone.seconds, 15.0);
  EXPECT_NE(alone.output.find("This window closes in"), std::string::npos);
}

}  // namespace

namespace {

// Until=settled: the pause after a program that takes about a second to
// start ends once it has gone quiet, well before a generous Time (Windows:
// through a job object around the shell start).
TEST(EndToEnd, SettledEndsThePauseWhenTheProgramHasFinishedStarting) {
  ProgramDir dir;
  const fs::path ready = dir.Root() / "ready.txt";
  dir.Write("ordovan.ini", "[File1]\nName=" + Helper("burner") + "\nCmdS=1000 20000 " + ForTarget(ready) +
                               "\nSize=hide\nUntil=settled\nTime=20\n");
  RunResult result = dir.Run({}, StandardOutput::File, 60);
  ExpectCleanExit(result, 0);
  std::vector<std::string> lines = OutputLines(result.output);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(std::regex_match(lines[lines.size() - 2],
                               std::regex(RegexEscape(TheTarget().bullet + "Ready: settled (") +
                                          (TheTarget().windows ? "[0-4]" : "[1-4]") + " s\\)")))
      << result.output;
  EXPECT_LT(result.seconds, 10.0);
  // Wine keeps no processor time for a job or another process (it reports
  // 0, or one tick), so there a quiet start looks settled after the window
  // alone; on POSIX the program's own burst is waited out.
  if (!TheTarget().windows) {
    EXPECT_TRUE(fs::exists(ready)) << "the program had not finished starting";
  }
}

}  // namespace
