// Tests of the POSIX platform layer itself, against the real system: starts
// whose set-up fails, and the configuration file's reasons for being missing.
// Set-up failures are injected by linking with --wrap for the posix_spawn
// set-up calls (see tests/CMakeLists.txt).

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "chain/launch_entry.h"
#include "config/read_chain.h"
#include "chain/pause_seconds.h"
#include "console/output.h"
#include "platform/platform.h"

namespace {

// The set-up call that fails next, by name; empty when none fails.
std::string failingCall;

int Injected(const char* name, int result) {
  return failingCall == name ? ENOMEM : result;
}

}  // namespace

extern "C" {
int __real_nanosleep(const struct timespec*, struct timespec*);
// Sleeps take no time here; a test may look at the terminal before a sleep.
void (*beforeSleep)(int sleepNumber) = nullptr;
int sleeps = 0;
int __wrap_nanosleep(const struct timespec*, struct timespec*) {
  ++sleeps;
  if (beforeSleep != nullptr) beforeSleep(sleeps);
  return 0;
}

int __real_posix_spawnattr_setsigdefault(posix_spawnattr_t*, const sigset_t*);
int __real_posix_spawnattr_setflags(posix_spawnattr_t*, short);
int __real_posix_spawn_file_actions_addopen(posix_spawn_file_actions_t*, int, const char*, int,
                                            mode_t);
int __real_posix_spawn_file_actions_adddup2(posix_spawn_file_actions_t*, int, int);

int __wrap_posix_spawnattr_setsigdefault(posix_spawnattr_t* attributes, const sigset_t* set) {
  return Injected("setsigdefault", __real_posix_spawnattr_setsigdefault(attributes, set));
}
int __wrap_posix_spawnattr_setflags(posix_spawnattr_t* attributes, short flags) {
  return Injected("setflags", __real_posix_spawnattr_setflags(attributes, flags));
}
int __wrap_posix_spawn_file_actions_addopen(posix_spawn_file_actions_t* actions, int fd,
                                            const char* path, int flags, mode_t mode) {
  return Injected("addopen",
                  __real_posix_spawn_file_actions_addopen(actions, fd, path, flags, mode));
}
int __wrap_posix_spawn_file_actions_adddup2(posix_spawn_file_actions_t* actions, int from, int to) {
  return Injected("adddup2", __real_posix_spawn_file_actions_adddup2(actions, from, to));
}
}

namespace {

// True when this process has no child at all, ended or running.
bool NoChildren() {
  errno = 0;
  return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

struct SetUpFault {
  const char* call;
  bool wait;  // a "wait" start rather than a shell start
};

// A start of file with the arguments, as the start decision makes it.
platform::StartRequest Request(const std::string& file, std::vector<std::string> arguments,
                               bool hidden = false) {
  platform::StartRequest start;
  start.name = start.file = file;
  start.argv = {file};
  start.argv.insert(start.argv.end(), arguments.begin(), arguments.end());
  if (hidden) start.show = platform::ShowState::Hidden;
  return start;
}

class SpawnSetUpFault : public ::testing::TestWithParam<SetUpFault> {
 protected:
  void TearDown() override { failingCall.clear(); }
};

// Whatever set-up call fails, nothing is started: no child that could keep
// Ordovan's pipe open, and the start reports that it failed.
TEST_P(SpawnSetUpFault, FailsTheStartAndStartsNothing) {
  ASSERT_TRUE(NoChildren());
  failingCall = GetParam().call;
  bool started = GetParam().wait ? platform::StartAndWait(Request("/bin/true", {})).started
                                 : platform::ShellOpen(Request("/bin/sleep", {"5"}, true)).started;
  EXPECT_FALSE(started);
  EXPECT_TRUE(NoChildren());
}

INSTANTIATE_TEST_SUITE_P(Calls, SpawnSetUpFault,
                         ::testing::Values(SetUpFault{"setsigdefault", true},
                                           SetUpFault{"setflags", true},
                                           SetUpFault{"setsigdefault", false},
                                           SetUpFault{"setflags", false},
                                           SetUpFault{"addopen", false}),
                         [](const ::testing::TestParamInfo<SetUpFault>& fault) {
                           return std::string(fault.param.call) +
                                  (fault.param.wait ? "_wait" : "_shell");
                         });

TEST(SpawnSetUp, StartsWhenNothingFails) {
  EXPECT_TRUE(platform::StartAndWait(Request("/bin/true", {})).started);
  EXPECT_TRUE(NoChildren()) << "a waited start is collected";
}

// Standard output redirected to a temporary file while a test prints.
class CapturedOutput {
 public:
  CapturedOutput() {
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    char name[] = "/tmp/ordovan-out-XXXXXX";
    int fd = ::mkstemp(name);
    path_ = name;
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
    InitStandardOutput();
  }
  ~CapturedOutput() { Restore(); }
  std::string Text() {
    FinalWriteOut();
    std::ifstream in(path_, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    Restore();
    return text;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
    saved_ = -1;
    std::filesystem::remove(path_);
  }
  int saved_ = -1;
  std::string path_;
};

TEST(SpawnSetUp, FailedSetUpOfAWaitEntryPrintsFailed) {
  CapturedOutput output;
  failingCall = "setsigdefault";
  ChainEntry entry;
  entry.values[static_cast<std::size_t>(ChainKey::Name)].text = "/bin/true";
  entry.values[static_cast<std::size_t>(ChainKey::CmdS)].text = "-x";
  entry.values[static_cast<std::size_t>(ChainKey::Size)].text = "wait";
  WorkOutEntry(entry, "/");
  bool started = LaunchEntry(entry, DecideStart(entry)).started;
  failingCall.clear();
  EXPECT_FALSE(started);
  EXPECT_EQ(output.Text(), std::string(kBullet) + "<\"/bin/true\" -x> failed!" + std::string(kLineEnd) +
                               std::string(kBullet) + "/bin/true: the start could not be set up" +
                               std::string(kLineEnd));
  EXPECT_TRUE(NoChildren());
}

// ---- The terminal ------------------------------------------------------------

// Standard output on a pseudo-terminal for the life of a test; what reached
// the terminal is read from its other side.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    std::fflush(stdout);
    struct winsize size {24, 80, 0, 0};
    int slave = -1;
    if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    saved_ = ::dup(STDOUT_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::close(slave);
    InitStandardOutput();
  }
  ~PseudoTerminal() {
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
    ::close(master_);
  }
  // Everything written since the last call.
  std::string Take() {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(master_, buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
    return bytes;
  }

 private:
  int master_ = -1;
  int saved_ = -1;
};

// The screen a terminal emulator shows for the bytes: its rows, blanks at
// their ends dropped, and a last line "cursor: ROW COLUMN".
std::vector<std::string> Screen(const std::string& bytes) {
  char name[] = "/tmp/ordovan-screen-XXXXXX";
  int fd = ::mkstemp(name);
  ::write(fd, bytes.data(), bytes.size());
  ::close(fd);
  std::string command = std::string("/usr/bin/python3 ") + ORDOVAN_RENDER_SCRIPT + " " + name;
  std::vector<std::string> rows;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
      std::string row = line;
      if (!row.empty() && row.back() == '\n') row.pop_back();
      rows.push_back(row);
    }
    ::pclose(pipe);
  }
  std::filesystem::remove(name);
  return rows;
}

std::string terminalSoFar;
PseudoTerminal* terminal = nullptr;
std::vector<std::string> screenAtSecondSleep;

// A pause of 100 seconds on a terminal, looked at after its second step: the
// step for 99 shows exactly its own text, with nothing left of "100".
TEST(Terminal, EachCountdownStepShowsExactlyItsOwnText) {
  PseudoTerminal pty;
  terminal = &pty;
  terminalSoFar.clear();
  sleeps = 0;
  beforeSleep = [](int number) {
    terminalSoFar += terminal->Take();
    if (number == 2) screenAtSecondSleep = Screen(terminalSoFar);
  };
  PrintLine({Bullet(), Text("Run: tool")});
  PauseSeconds(100);
  beforeSleep = nullptr;
  PrintLine({Bullet(), Text("Done.")});
  terminalSoFar += pty.Take();
  terminal = nullptr;

  ASSERT_EQ(screenAtSecondSleep.size(), 3u) << ::testing::PrintToString(screenAtSecondSleep);
  EXPECT_EQ(screenAtSecondSleep[0], std::string(kBullet) + "Run: tool");
  EXPECT_EQ(screenAtSecondSleep[1], std::string(kBullet) + "Sleep: 99");
  EXPECT_EQ(screenAtSecondSleep[2], "cursor: 1 0");
  // After the countdown the closing line stands alone on its row.
  std::vector<std::string> end = Screen(terminalSoFar);
  ASSERT_EQ(end.size(), 3u) << ::testing::PrintToString(end);
  EXPECT_EQ(end[1], std::string(kBullet) + "Done.");
  EXPECT_EQ(end[2], "cursor: 2 0");
  EXPECT_EQ(sleeps, 100);
}

// ---- The configuration file -------------------------------------------------

class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ordovan-config-XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  std::string dir_;
};

TEST_F(ConfigFileTest, ReadsARegularFileWhole) {
  std::ofstream(Path("chain.ini")) << "[File1]\nName=tool\n";
  platform::OpenedConfig config = platform::OpenConfigFile(Path("chain.ini"));
  ASSERT_TRUE(config.reader);
  EXPECT_EQ(config.reader->Value("File1", "Name"), "tool");
  // Read once: a change after opening is not seen.
  std::ofstream(Path("chain.ini")) << "[File1]\nName=other\n";
  EXPECT_EQ(config.reader->Value("File1", "Name"), "tool");
}

TEST_F(ConfigFileTest, SaysWhyAFileIsMissing) {
  std::filesystem::create_directory(Path("folder"));
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  std::ofstream(Path("plain")) << "";
  struct Case {
    std::string path;
    platform::ConfigMissing missing;
    bool hasReason;
  };
  const Case cases[] = {
      {Path("absent.ini"), platform::ConfigMissing::NoSuchFile, true},
      {Path("nowhere/absent.ini"), platform::ConfigMissing::NoSuchFile, true},
      {Path("plain/below.ini"), platform::ConfigMissing::NoSuchFile, true},
      {Path("folder"), platform::ConfigMissing::NotRegularFile, false},
      {Path("fifo"), platform::ConfigMissing::NotRegularFile, false},
      {"/dev/null", platform::ConfigMissing::NotRegularFile, false},
  };
  for (const Case& c : cases) {
    platform::OpenedConfig config = platform::OpenConfigFile(c.path);
    EXPECT_FALSE(config.reader) << c.path;
    EXPECT_EQ(config.missing, c.missing) << c.path;
    EXPECT_EQ(!config.systemReason.empty(), c.hasReason) << c.path;
  }
}

TEST_F(ConfigFileTest, AFileThatCannotBeOpenedCannotBeRead) {
  // A loop of symbolic links cannot be opened, even by root.
  std::filesystem::create_symlink(Path("loop-b"), Path("loop-a"));
  std::filesystem::create_symlink(Path("loop-a"), Path("loop-b"));
  platform::OpenedConfig config = platform::OpenConfigFile(Path("loop-a"));
  EXPECT_FALSE(config.reader);
  EXPECT_EQ(config.missing, platform::ConfigMissing::CannotRead);
  EXPECT_EQ(config.systemReason, std::strerror(ELOOP));
}

}  // namespace
