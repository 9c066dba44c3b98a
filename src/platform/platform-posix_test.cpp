// Tests of the POSIX platform layer itself, against the real system: starts
// whose set-up fails, and the configuration file's reasons for being missing.
// Set-up failures are injected by linking with --wrap for the posix_spawn
// set-up calls (see tests/CMakeLists.txt).

#include <fcntl.h>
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

class SpawnSetUpFault : public ::testing::TestWithParam<SetUpFault> {
 protected:
  void TearDown() override { failingCall.clear(); }
};

// Whatever set-up call fails, nothing is started: no child that could keep
// Ordovan's pipe open, and the start reports that it failed.
TEST_P(SpawnSetUpFault, FailsTheStartAndStartsNothing) {
  ASSERT_TRUE(NoChildren());
  failingCall = GetParam().call;
  bool started = GetParam().wait
                     ? platform::StartAndWait("/bin/true", "")
                     : platform::ShellOpen("/bin/sleep", "5", platform::ShowState::Hidden);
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
  EXPECT_TRUE(platform::StartAndWait("/bin/true", ""));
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
  bool started = LaunchEntry("/bin/true", "-x", "wait");
  failingCall.clear();
  EXPECT_FALSE(started);
  EXPECT_EQ(output.Text(), std::string(kBullet) + "<\"/bin/true\" -x> failed!\r\n");
  EXPECT_TRUE(NoChildren());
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
