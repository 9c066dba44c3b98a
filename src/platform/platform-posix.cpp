// POSIX implementation of the platform layer.

#include <dirent.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/error_codes.h"
#include "platform/platform.h"
#include "text/bullet.h"
#include "text/command_line.h"
#include "text/ini_reader.h"
#include "text/langinfo_locale.h"
#include "text/linux_tables.h"
#include "text/logon_entry.h"
#include "text/posix_command.h"
#include "text/split.h"

extern char** environ;

namespace platform {
namespace {

int savedArgc = 0;
char** savedArgv = nullptr;

bool WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t written = ::write(fd, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

// The bytes of an open regular file whose size was size a moment ago; false
// with errno set when a read fails.
bool ReadRegularFile(int fd, off_t size, std::string& bytes) {
  // Read to the end, which may lie beyond the size seen a moment ago: room
  // for one byte more than that size, so that a file that has not grown is
  // read, end and all, with one call.
  bytes.resize(static_cast<std::size_t>(size) + 1);
  std::size_t have = 0;
  for (;;) {
    ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
    if (have < bytes.size()) break;  // a regular file reads short only at its end
    bytes.resize(bytes.size() + 65536);
  }
  bytes.resize(have);
  return true;
}

// The names in a folder that end with suffix, sorted; a folder that is not
// there has none, one that cannot be read is noted in unreadable.
std::vector<std::string> FolderEntries(const std::string& dir, std::string_view suffix,
                                       std::vector<std::string>& unreadable) {
  std::vector<std::string> names;
  DIR* folder = ::opendir(dir.c_str());
  if (folder == nullptr) {
    if (errno != ENOENT && errno != ENOTDIR) unreadable.push_back(dir + " (" + std::strerror(errno) + ")");
    return names;
  }
  while (dirent* entry = ::readdir(folder)) {
    std::string_view name = entry->d_name;
    if (name.size() > suffix.size() && name.ends_with(suffix)) names.emplace_back(name);
  }
  ::closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}

// A small text file whole; false with errno set when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& text) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ReadRegularFile(fd, info.st_size, text);
  int error = errno;
  ::close(fd);
  errno = error;
  return read;
}

// The most of a desktop file or unit that is read: they hold a few hundred
// bytes, and a file of more is none that a desktop starts a program from.
constexpr std::size_t kLogonFileLimit = std::size_t{1} << 20;

// A desktop file or unit whole; empty when it was read, otherwise why not:
// the system's words, "not a regular file" or "larger than 1 MiB".
std::string ReadLogonFile(const std::string& path, std::string& text) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  std::string why;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    why = "not a regular file";
  } else if (static_cast<std::uint64_t>(info.st_size) > kLogonFileLimit) {
    why = "larger than 1 MiB";
  } else {
    // Read to the end, which may lie beyond the size seen a moment ago, but
    // never more than one byte past the limit.
    text.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t have = 0;
    for (;;) {
      ssize_t got = ::read(fd, text.data() + have, text.size() - have);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (got < 0) why = std::strerror(errno);
        break;
      }
      have += static_cast<std::size_t>(got);
      if (have > kLogonFileLimit) {
        why = "larger than 1 MiB";
        break;
      }
      if (have == text.size()) text.resize(std::min(text.size() * 2, kLogonFileLimit + 1));
    }
    text.resize(why.empty() ? have : 0);
  }
  ::close(fd);
  return why;
}

// Closes a file descriptor when it goes out of scope.
struct FileCloser {
  int fd;
  ~FileCloser() { ::close(fd); }
};

OpenedConfig MissingConfig(ConfigMissing why, int error) {
  OpenedConfig result;
  result.missing = why;
  if (error != 0) result.systemReason = std::strerror(error);
  return result;
}

// How a program is started: posix_spawn (vfork and exec in glibc, which
// reports a failed exec itself), with the signals Ordovan ignores back at
// their defaults, and for a detached start a session of its own and the
// given standard streams. No shell ever stands in between. Every set-up call
// is checked: a start whose set-up failed is not made, since the child could
// otherwise keep Ordovan's pipe or terminal against the caller's wish.
class Spawn {
 public:
  explicit Spawn(bool detached) {
    attributesMade_ = ::posix_spawnattr_init(&attributes_) == 0;
    actionsMade_ = ::posix_spawn_file_actions_init(&actions_) == 0;
    ready_ = attributesMade_ && actionsMade_;
    if (!ready_) return;
    sigset_t defaults;
    ::sigemptyset(&defaults);
    ::sigaddset(&defaults, SIGPIPE);
    ::sigaddset(&defaults, SIGXFSZ);
    Check(::posix_spawnattr_setsigdefault(&attributes_, &defaults));
    short flags = POSIX_SPAWN_SETSIGDEF;
    if (detached) flags |= POSIX_SPAWN_SETSID;
    Check(::posix_spawnattr_setflags(&attributes_, flags));
  }
  ~Spawn() {
    if (actionsMade_) ::posix_spawn_file_actions_destroy(&actions_);
    if (attributesMade_) ::posix_spawnattr_destroy(&attributes_);
  }
  Spawn(const Spawn&) = delete;
  Spawn& operator=(const Spawn&) = delete;

  void OpenNull(int fd, int flags) {
    if (ready_) Check(::posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", flags, 0));
  }
  void Duplicate(int from, int to) {
    if (ready_) Check(::posix_spawn_file_actions_adddup2(&actions_, from, to));
  }
  // The child's current directory; a folder it cannot enter fails the start.
  void ChangeDirectory(const std::string& folder) {
    if (ready_ && !folder.empty()) Check(::posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str()));
  }

  // Starts file with argv; the result says why not when it could not, or
  // when the set-up failed.
  StartResult Start(const StartRequest& start, pid_t& child) {
    if (!ready_) return {false, "the start could not be set up"};
    std::vector<char*> argv;
    for (const std::string& arg : start.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int error = ::posix_spawn(&child, start.file.c_str(), &actions_, &attributes_, argv.data(), environ);
    if (error != 0) return {false, std::strerror(error)};
    return {true, {}};
  }

 private:
  void Check(int result) { ready_ = ready_ && result == 0; }

  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
  bool attributesMade_ = false;
  bool actionsMade_ = false;
  bool ready_ = false;
};

void WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// Detached starts that may not have been collected yet.
int detachedStarts = 0;

// Collects the ends of detached starts that have ended, so that none stays a
// zombie while the chain goes on; those still running are left alone, and
// whatever is left when Ordovan ends is collected by the system.
void CollectEndedStarts() {
  while (detachedStarts > 0 && ::waitpid(-1, nullptr, WNOHANG) > 0) --detachedStarts;
}

// ---- The terminal's title.

// Whether the terminal understands control sequences: TERM is set, not
// empty and not "dumb".
bool TerminalTakesControls() {
  static const bool understood = [] {
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
  }();
  return understood;
}

// xterm's title stack: CSI 22 ; 0 t keeps the title, CSI 23 ; 0 t gives it back.
const std::string kPushTitle = "\x1B[22;0t";
constexpr char kPopTitle[] = "\x1B[23;0t";

// The terminal a title was sent to, once one was; -1 before.
volatile int titleTerminal = -1;
// Whether a countdown row stands on the terminal, the cursor at its start.
volatile sig_atomic_t rowOnTerminal = 0;

void RestoreTitle() {
  int terminal = titleTerminal;
  if (terminal < 0) return;
  titleTerminal = -1;
  WriteAll(terminal, kPopTitle, sizeof kPopTitle - 1);
}

// Ctrl-C, SIGTERM and SIGHUP: the countdown row cleared, so that the shell's
// next line starts on a clean one, the title back, then the end the signal
// would have made (write is safe in a signal handler).
void RestoreTitleAndDie(int signal) {
  if (rowOnTerminal) {
    constexpr char kClearRow[] = "\r\x1B[K";
    WriteAll(STDOUT_FILENO, kClearRow, sizeof kClearRow - 1);
  }
  RestoreTitle();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// ---- Processes of this user, as /proc shows them.

// Calls match(proc, pid) for each process until one of this user's matches.
// match looks at the process cheaply first; whose it is, a stat of its
// folder, is asked only of a process that matches.
template <class Match>
bool AnyOwnProcess(Match match) {
  DIR* processes = ::opendir("/proc");
  if (processes == nullptr) return false;
  const int proc = ::dirfd(processes);
  const uid_t user = ::getuid();
  bool found = false;
  while (dirent* entry = ::readdir(processes)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
    if (!match(proc, entry->d_name)) continue;
    struct stat owner {};
    if (::fstatat(proc, entry->d_name, &owner, 0) == 0 && owner.st_uid == user) {
      found = true;
      break;
    }
  }
  ::closedir(processes);
  return found;
}

// A small file of a process's folder, whole; empty when it cannot be read.
std::string ProcessFile(int proc, const char* pid, const char* file) {
  char path[64];
  std::snprintf(path, sizeof path, "%s/%s", pid, file);
  int fd = ::openat(proc, path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text(4096, '\0');
  ssize_t got = ::read(fd, text.data(), text.size());
  ::close(fd);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return text;
}

// The program file a process runs, as the kernel names it; a file replaced
// or removed while it runs keeps its path (the kernel adds " (deleted)").
std::string ProcessProgram(int proc, const char* pid) {
  char path[64];
  std::snprintf(path, sizeof path, "%s/exe", pid);
  char target[4096];
  ssize_t length = ::readlinkat(proc, path, target, sizeof target);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return {};
  std::string program(target, static_cast<std::size_t>(length));
  if (program.ends_with(" (deleted)")) program.resize(program.size() - 10);
  return program;
}

// The name the kernel keeps for a process: its program's or, for a script
// started through #!, the script's file name, cut to 15 bytes.
std::string ProcessComm(int proc, const char* pid) {
  std::string comm = ProcessFile(proc, pid, "comm");
  if (!comm.empty() && comm.back() == '\n') comm.pop_back();
  return comm;
}

// Whether a process's kernel name is a file name, as far as the 15 bytes go.
bool SameName(std::string_view comm, std::string_view name) {
  return !comm.empty() && comm == name.substr(0, 15);
}

// The arguments after the interpreter in a process's command line, options
// left out: where the script it runs is named.
std::vector<std::string> ScriptArguments(int proc, const char* pid) {
  std::string line = ProcessFile(proc, pid, "cmdline");
  std::vector<std::string> arguments;
  for (std::string& argument : SplitList(line, '\0')) {
    if (!argument.empty() && !argument.starts_with('-')) arguments.push_back(std::move(argument));
  }
  if (!arguments.empty()) arguments.erase(arguments.begin());  // the interpreter
  return arguments;
}

std::string_view LastPathElement(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void StartUp(int argc, char** argv) {
  savedArgc = argc;
  savedArgv = argv;
  // A reader that has gone, or a file-size limit, must turn into a failed
  // write with its report, not a silent death. Programs that the chain starts
  // get both signals back at their defaults before exec.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

OutputKind OpenStandardOutput() {
  struct stat info {};
  if (::fstat(STDOUT_FILENO, &info) != 0) return OutputKind::NotAvailable;
  return ::isatty(STDOUT_FILENO) ? OutputKind::Console : OutputKind::Lines;
}

std::string OutputBytes(std::string_view text) { return std::string(text); }

std::string OutputBullet() {
  static const std::string bullet = [] {
    bool set = false;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(name);
      set = set || (value != nullptr && *value != '\0');
    }
    if (!set) return PosixBullet(false, "");
    // The user's character set, read once; the character functions go back
    // to the C locale, which the rest of the program expects.
    std::setlocale(LC_CTYPE, "");
    std::string codeset = ::nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, "C");
    return PosixBullet(true, codeset);
  }();
  return bullet;
}

std::int32_t WriteStandardOutput(const char* bytes, std::size_t count) {
  return WriteAll(STDOUT_FILENO, bytes, count) ? 0 : WindowsErrorFromErrno(errno);
}

std::int32_t WriteConsoleText(const ConsoleText& text) {
  // One write: the erase to the end of the row (the cursor is at its start)
  // and the text cannot be torn apart by another writer. A terminal without
  // control sequences gets blanks over the old row and a carriage return.
  std::string bytes;
  if (text.clearRow) {
    bytes = TerminalTakesControls() ? "\x1B[K" : std::string(text.rowColumns, ' ') + "\r";
  }
  bytes += text.bytes;
  rowOnTerminal = !text.bytes.empty() && text.bytes.back() == '\r';
  return WriteStandardOutput(bytes.data(), bytes.size());
}

void WriteStandardError(std::string_view bytes) { WriteAll(STDERR_FILENO, bytes.data(), bytes.size()); }

void SetWindowTitle(const std::string& title) {
  // The title goes to the controlling terminal, never into standard output,
  // so redirected output stays exactly as printed; a terminal that says it
  // understands no control sequences gets none.
  if (!TerminalTakesControls()) return;
  static int terminal = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return;
  std::string sequence = TerminalTitleSequence(title);
  if (titleTerminal < 0) {
    // The first title: the terminal keeps the one it had, which every end
    // of the process gives back.
    sequence = kPushTitle + sequence;
    titleTerminal = terminal;
    struct sigaction restore {};
    restore.sa_handler = RestoreTitleAndDie;
    ::sigemptyset(&restore.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &restore, nullptr);
  }
  WriteAll(terminal, sequence.data(), sequence.size());
}

void OnConsoleInterrupt(void (*)()) {}

bool ConsoleClosesWithProgram() { return false; }

std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  for (int number = 1;; ++number) {
    std::string argument = ArgumentOfArgv(savedArgc, savedArgv, number);
    if (argument.empty()) break;
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

ProgramLocation LocateProgram() {
  std::string path;
  for (std::size_t size = 256;; size *= 2) {
    std::vector<char> buffer(size);
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), size);
    if (length < 0) break;
    if (static_cast<std::size_t>(length) < size) {
      path.assign(buffer.data(), static_cast<std::size_t>(length));
      break;
    }
  }
  if (path.empty() && savedArgc > 0) {
    // No /proc: the real path of the name the program was started by.
    if (char* real = ::realpath(savedArgv[0], nullptr)) {
      path = real;
      std::free(real);
    }
  }
  return SplitAfterLastSeparator(path, "/");
}

OpenedConfig OpenConfigFile(const std::string& path) {
  // Opening does not wait for a FIFO's writer (O_NONBLOCK). What is open is
  // then tested and read, so that the file found is the file read, and read
  // whole, once, so that every value comes from the same version of it.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    bool absent = error == ENOENT || error == ENOTDIR;
    return MissingConfig(absent ? ConfigMissing::NoSuchFile : ConfigMissing::CannotRead, error);
  }
  FileCloser closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return MissingConfig(ConfigMissing::CannotRead, errno);
  if (!S_ISREG(info.st_mode)) return MissingConfig(ConfigMissing::NotRegularFile, 0);
  std::string bytes;
  if (!ReadRegularFile(fd, info.st_size, bytes)) {
    return MissingConfig(ConfigMissing::CannotRead, errno);
  }
  OpenedConfig result;
  result.reader = std::make_unique<PreparedProfileReader>(std::move(bytes));
  return result;
}

PathFacts LookAtPath(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  if (S_ISREG(info.st_mode)) return {PathType::File, ::access(path.c_str(), X_OK) == 0};
  if (S_ISDIR(info.st_mode)) return {PathType::Folder, ::access(path.c_str(), X_OK) == 0};
  return {PathType::Other, false};
}

std::string FileHead(const std::string& path, std::size_t count) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  std::string head(count, '\0');
  ssize_t got = ::read(fd, head.data(), count);
  ::close(fd);
  head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return head;
}

std::vector<std::string> ProgramSearchFolders() {
  const char* path = std::getenv("PATH");
  std::vector<std::string> folders;
  for (const std::string& candidate : ProgramCandidates("x", path)) {
    folders.push_back(candidate.substr(0, candidate.size() - 2));  // without "/x"
  }
  return folders;
}

std::string FullPath(const std::string& name) {
  if (name.starts_with('/')) return name;
  char* directory = ::getcwd(nullptr, 0);
  if (directory == nullptr) return name;
  std::string path = JoinPath(directory, name, false);
  std::free(directory);
  return path;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

LogonPlaces ReadLogonPlaces() {
  LogonPlaces places;
  auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
  };
  const std::string home = variable("HOME");
  const std::string configFolder = UserConfigFolder(home, variable("XDG_CONFIG_HOME"));
  std::vector<std::pair<std::string, std::vector<std::string>>> folders;
  for (const std::string& dir : AutostartFolders(configFolder, variable("XDG_CONFIG_DIRS"))) {
    folders.emplace_back(dir, FolderEntries(dir, ".desktop", places.unreadable));
  }
  const std::string userFolder = configFolder + "/autostart";
  for (const std::string& path : VisibleAutostartFiles(folders)) {
    std::string text;
    if (std::string why = ReadLogonFile(path, text); !why.empty()) {
      places.unreadable.push_back(path + " (" + why + ")");
      continue;
    }
    DesktopEntry entry = ParseDesktopEntry(text);
    CommandWords command = DesktopExecWords(entry.exec);
    if (StartsOnDesktop(entry, variable("XDG_CURRENT_DESKTOP")) && !command.empty()) {
      LogonStart start;
      start.place = path;
      start.command = command;
      start.kind = LogonKind::DesktopFile;
      start.allUsers = !path.starts_with(userFolder + "/");
      start.name = path.substr(path.rfind('/') + 1);
      start.text = std::move(text);
      struct stat info {};
      start.link = ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
      places.starts.push_back(std::move(start));
    }
  }
  // A user unit is enabled when a .wants folder of the user's holds a link to it.
  const std::string units = configFolder + "/systemd/user";
  for (const std::string& wants : FolderEntries(units, ".wants", places.unreadable)) {
    std::string dir = units + "/" + wants;
    for (const std::string& name : FolderEntries(dir, ".service", places.unreadable)) {
      std::string path = dir + "/" + name;
      std::string text;
      if (std::string why = ReadLogonFile(path, text); !why.empty()) {
        places.unreadable.push_back(path + " (" + why + ")");
        continue;
      }
      CommandWords command = UnitExecStartWords(text, home);
      if (command.empty()) continue;
      LogonStart start;
      start.place = path;
      start.command = command;
      start.kind = LogonKind::SystemdUnit;
      start.name = name;
      places.starts.push_back(std::move(start));
    }
  }
  return places;
}

// ---- Changing what starts at logon ----------------------------------------------------

FileBytes ReadFileBytes(const std::string& path) {
  FileBytes result;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd >= 0 && ::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
    ::close(fd);
    result.reason = "not a regular file";
    return result;
  }
  if (fd < 0 || !ReadRegularFile(fd, info.st_size, result.bytes)) {
    int error = errno;
    if (fd >= 0) ::close(fd);
    result.missing = error == ENOENT || error == ENOTDIR;
    result.reason = std::strerror(error);
    result.bytes.clear();
    return result;
  }
  ::close(fd);
  result.read = true;
  return result;
}

std::string ReplaceFileBytes(const std::string& path, const std::string& bytes) {
  // A link (a dotfiles folder, say) keeps pointing where it did: its target
  // is what gets the bytes.
  std::string target = path;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  struct stat before {};
  bool existed = ::stat(target.c_str(), &before) == 0;
  // Renaming over a file needs only the folder's permission: a file its
  // owner made read-only stays as it is.
  if (existed && ::access(target.c_str(), W_OK) != 0) return std::strerror(errno);
  std::string temporary = target + ".ordovan-XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return std::strerror(errno);
  bool written = WriteAll(fd, bytes.data(), bytes.size()) &&
                 (!existed || ::fchmod(fd, before.st_mode & 07777) == 0) && ::fsync(fd) == 0;
  int error = errno;
  if (existed) (void)!::fchown(fd, before.st_uid, before.st_gid);
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!existed && written) {
    // A new file gets what the user's umask leaves of rw-rw-rw-, as any other.
    mode_t mask = ::umask(0);
    ::umask(mask);
    written = ::chmod(temporary.c_str(), 0666 & ~mask) == 0;
    error = errno;
  }
  if (written && ::rename(temporary.c_str(), target.c_str()) == 0) return {};
  if (written) error = errno;
  ::unlink(temporary.c_str());
  return std::strerror(error);
}

std::string RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? std::string() : std::strerror(errno);
}

std::string MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return std::strerror(errno);
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
  return S_ISDIR(info.st_mode) ? std::string() : "not a folder";
}

std::optional<std::string> AnsiFileBytes(std::string_view text) { return std::string(text); }

// POSIX keeps no StartupApproved values and no Run key.
StartupSwitch ReadStartupSwitch(bool, StartupList, const std::string&) { return {}; }
std::string WriteStartupSwitch(bool, StartupList, const std::string&, const std::optional<std::string>&) {
  return "no such thing on this system";
}
bool MayWriteStartupSwitches(bool) { return false; }
std::uint64_t SystemFileTime() { return 0; }
std::string WriteUserRunValue(const std::string&, const std::optional<std::string>&) {
  return "no such thing on this system";
}
std::optional<std::string> ReadUserRunValue(const std::string&) { return std::nullopt; }

std::string UserAutostartFolder() {
  const char* home = std::getenv("HOME");
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  std::string homeText = home != nullptr ? home : "", configText = configHome != nullptr ? configHome : "";
  if (homeText.empty() && configText.empty()) return {};
  return UserConfigFolder(homeText, configText) + "/autostart";
}

bool PathExists(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0;
}

LocalTime ReadLocalClock() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

LocaleSettings ReadLocaleSettings() {
  // The user's regional settings for dates and times live in LC_TIME. The
  // program starts in the C locale: when that is what the user's is, there
  // is nothing to load.
  if (!TimeLocaleIsC(std::getenv("LC_ALL"), std::getenv("LC_TIME"), std::getenv("LANG"))) {
    std::setlocale(LC_TIME, "");
  }
  LangInfo info;
  info.dateFormat = ::nl_langinfo(D_FMT);
  info.timeFormat = ::nl_langinfo(T_FMT);
  info.timeFormat12 = ::nl_langinfo(T_FMT_AMPM);
  info.am = ::nl_langinfo(AM_STR);
  info.pm = ::nl_langinfo(PM_STR);
  const nl_item days[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
  const nl_item shortDays[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
  const nl_item months[12] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                              MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
  const nl_item shortMonths[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                   ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
  for (int i = 0; i < 7; ++i) {
    info.dayNames[i] = ::nl_langinfo(days[i]);
    info.shortDayNames[i] = ::nl_langinfo(shortDays[i]);
  }
  for (int i = 0; i < 12; ++i) {
    info.monthNames[i] = ::nl_langinfo(months[i]);
    info.shortMonthNames[i] = ::nl_langinfo(shortMonths[i]);
  }
  return TranslateLangInfo(info);
}

StartResult StartAndWait(const StartRequest& start) {
  CollectEndedStarts();
  Spawn spawn(false);
  spawn.ChangeDirectory(start.folder);
  pid_t child = 0;
  StartResult result = spawn.Start(start, child);
  if (result.started) WaitFor(child);
  return result;
}

StartResult ShellOpen(const StartRequest& start) {
  CollectEndedStarts();
  // A session of its own, so that it outlives Ordovan and its terminal. It
  // never holds Ordovan's pipes or files, or a reader of Ordovan's output
  // would wait for this program's end: only a shown start on a terminal
  // writes to that terminal.
  Spawn spawn(true);
  spawn.ChangeDirectory(start.folder);
  spawn.OpenNull(STDIN_FILENO, O_RDONLY);
  if (start.show != ShowState::Hidden && ::isatty(STDOUT_FILENO)) {
    spawn.Duplicate(STDOUT_FILENO, STDERR_FILENO);
  } else {
    spawn.OpenNull(STDOUT_FILENO, O_WRONLY);
    spawn.OpenNull(STDERR_FILENO, O_WRONLY);
  }
  pid_t child = 0;
  StartResult result = spawn.Start(start, child);
  if (result.started) {
    ++detachedStarts;
    result.watch = child;
  }
  return result;
}

namespace {

// A process of a watched start: its id, when it started (so that a process
// id used again is not taken for it), and the processor time last seen.
struct Watched {
  pid_t pid;
  std::uint64_t startTime;
  std::uint64_t ticks = 0;
};

// The fields of /proc/PID/stat after the program's name: state first.
std::vector<std::string_view> StatFields(const std::string& stat) {
  std::size_t close = stat.rfind(')');
  return close == std::string::npos ? std::vector<std::string_view>()
                                    : Fields(std::string_view(stat).substr(close + 1));
}

// The children of a process, from every one of its threads.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* folder = ::opendir(tasks.c_str());
  if (folder == nullptr) return children;
  while (dirent* entry = ::readdir(folder)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
    std::string text;
    if (!ReadTextFile(tasks + "/" + entry->d_name + "/children", text)) continue;
    for (std::string_view field : Fields(text)) {
      std::uint64_t child = 0;
      if (ParseUnsigned(field, child)) children.push_back(static_cast<pid_t>(child));
    }
  }
  ::closedir(folder);
  return children;
}

}  // namespace

ProgramUsage ReadProgramUsage(std::int64_t watch) {
  // Every process of the start seen so far, kept between samples: one that
  // ends keeps the time it used, and its children, now the system's, are
  // still followed.
  static std::map<std::int64_t, std::vector<Watched>> watched;
  std::vector<Watched>& known = watched[watch];
  if (known.empty()) known.push_back({static_cast<pid_t>(watch), 0});
  static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
  ProgramUsage usage;
  std::uint64_t ticks = 0;
  for (std::size_t i = 0; i < known.size(); ++i) {
    std::string stat;
    bool alive = ReadTextFile("/proc/" + std::to_string(known[i].pid) + "/stat", stat);
    std::vector<std::string_view> fields = alive ? StatFields(stat) : std::vector<std::string_view>();
    // state is the first field; utime and stime the 12th and 13th, starttime the 20th.
    std::uint64_t user = 0, system = 0, started = 0;
    alive = fields.size() > 19 && fields[0] != "Z" && fields[0] != "X" && ParseUnsigned(fields[11], user) &&
            ParseUnsigned(fields[12], system) && ParseUnsigned(fields[19], started);
    if (alive && known[i].startTime == 0) known[i].startTime = started;
    alive = alive && started == known[i].startTime;
    if (alive) {
      known[i].ticks = user + system;
      usage.running = true;
      for (pid_t child : ChildrenOf(known[i].pid)) {
        bool seen = false;
        for (const Watched& process : known) seen = seen || process.pid == child;
        if (!seen) known.push_back({child, 0});
      }
    }
    ticks += known[i].ticks;
  }
  usage.microseconds = ticksPerSecond > 0 ? ticks * 1000000 / static_cast<std::uint64_t>(ticksPerSecond) : 0;
  return usage;
}

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

std::uint64_t MonotonicMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

namespace {

// A host's addresses, looked up once in the background: a resolver that
// answers slowly, or never, holds up no pause. A lookup that failed is made
// again at the next check (the network may have come up meanwhile).
struct HostLookup {
  std::mutex mutex;
  bool done = false;
  std::vector<sockaddr_storage> addresses;
  std::vector<socklen_t> lengths;
};

std::shared_ptr<HostLookup> LookUp(const std::string& host, int port) {
  static std::map<std::string, std::shared_ptr<HostLookup>> lookups;
  std::shared_ptr<HostLookup>& lookup = lookups[host + " " + std::to_string(port)];
  if (lookup) {
    std::lock_guard<std::mutex> lock(lookup->mutex);
    if (!lookup->done || !lookup->addresses.empty()) return lookup;
  }
  auto fresh = std::make_shared<HostLookup>();
  try {
    std::thread([fresh, host, port] {
      addrinfo hints{};
      hints.ai_socktype = SOCK_STREAM;
      addrinfo* found = nullptr;
      int error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
      std::lock_guard<std::mutex> lock(fresh->mutex);
      for (addrinfo* address = error == 0 ? found : nullptr; address != nullptr; address = address->ai_next) {
        sockaddr_storage storage{};
        std::memcpy(&storage, address->ai_addr, std::min<std::size_t>(address->ai_addrlen, sizeof storage));
        fresh->addresses.push_back(storage);
        fresh->lengths.push_back(address->ai_addrlen);
      }
      if (found != nullptr) ::freeaddrinfo(found);
      fresh->done = true;
    }).detach();
  } catch (const std::system_error&) {
    fresh->done = true;  // no thread to be had: this check finds nothing
  }
  lookup = fresh;
  return lookup;
}

}  // namespace

bool PortAccepts(const std::string& host, int port, std::uint32_t limitMilliseconds) {
  std::vector<sockaddr_storage> addresses;
  std::vector<socklen_t> lengths;
  {
    std::shared_ptr<HostLookup> lookup = LookUp(host, port);
    std::lock_guard<std::mutex> lock(lookup->mutex);
    if (!lookup->done) return false;
    addresses = lookup->addresses;
    lengths = lookup->lengths;
  }
  // Every address at once, each connection without blocking: the first that
  // is accepted within the limit answers.
  std::vector<pollfd> waits;
  bool accepted = false;
  for (std::size_t i = 0; i < addresses.size() && !accepted; ++i) {
    int fd = ::socket(addresses[i].ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addresses[i]), lengths[i]) == 0) {
      accepted = true;
    } else if (errno != EINPROGRESS) {
      ::close(fd);
      continue;
    }
    waits.push_back({fd, POLLOUT, 0});
  }
  const std::uint64_t end = MonotonicMilliseconds() + limitMilliseconds;
  while (!accepted && !waits.empty()) {
    std::uint64_t now = MonotonicMilliseconds();
    if (now >= end) break;
    int ready = ::poll(waits.data(), waits.size(), static_cast<int>(end - now));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    for (pollfd& wait : waits) {
      if (wait.revents == 0 || wait.fd < 0) continue;
      int error = 0;
      socklen_t length = sizeof error;
      accepted = accepted || (::getsockopt(wait.fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0);
      ::close(wait.fd);
      wait.fd = -1;  // poll passes over it from now on
    }
    waits.erase(std::remove_if(waits.begin(), waits.end(), [](const pollfd& wait) { return wait.fd < 0; }),
                waits.end());
  }
  for (const pollfd& wait : waits) ::close(wait.fd);
  return accepted;
}

bool NetworkUsable() {
  std::string ipv4, ipv6;
  ReadTextFile("/proc/net/route", ipv4);
  ReadTextFile("/proc/net/ipv6_route", ipv6);
  std::vector<std::string> routed = DefaultRouteInterfaces(ipv4, ipv6);
  if (routed.empty()) return false;
  ifaddrs* interfaces = nullptr;
  if (::getifaddrs(&interfaces) != 0) return false;
  bool usable = false;
  for (ifaddrs* item = interfaces; item != nullptr && !usable; item = item->ifa_next) {
    if (item->ifa_addr == nullptr || (item->ifa_flags & IFF_UP) == 0 || (item->ifa_flags & IFF_LOOPBACK)) continue;
    int family = item->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    usable = std::find(routed.begin(), routed.end(), item->ifa_name) != routed.end();
  }
  ::freeifaddrs(interfaces);
  return usable;
}

bool ProgramRunning(const std::string& programPath) {
  char* real = ::realpath(programPath.c_str(), nullptr);
  if (real == nullptr) return false;
  std::string program = real;
  std::free(real);
  struct stat file {};
  if (::stat(program.c_str(), &file) != 0) return false;
  std::string_view scriptName = LastPathElement(program);
  return AnyOwnProcess([&](int proc, const char* pid) {
    // The program itself, also when its file was replaced while it ran.
    std::string running = ProcessProgram(proc, pid);
    if (running == program) return true;
    // A script: an interpreter runs it, and the kernel names the process
    // after the script; its command line names the script's path.
    if (!IsInterpreterName(LastPathElement(running)) || !SameName(ProcessComm(proc, pid), scriptName)) {
      return false;
    }
    for (const std::string& argument : ScriptArguments(proc, pid)) {
      std::string path = argument.starts_with('/') ? argument : "/proc/" + std::string(pid) + "/cwd/" + argument;
      struct stat named {};
      if (::stat(path.c_str(), &named) == 0 && named.st_dev == file.st_dev && named.st_ino == file.st_ino) return true;
    }
    return false;
  });
}

bool ProcessNamedRunning(const std::string& name) {
  return AnyOwnProcess([&](int proc, const char* pid) {
    std::string program = ProcessProgram(proc, pid);
    if (!program.empty() && LastPathElement(program) == name) return true;
    // A script, run by an interpreter, named after itself by the kernel and
    // by its command line.
    if (!IsInterpreterName(LastPathElement(program)) || !SameName(ProcessComm(proc, pid), name)) return false;
    for (const std::string& argument : ScriptArguments(proc, pid)) {
      if (LastPathElement(argument) == name) return true;
    }
    return false;
  });
}

bool VisibleWindowTitled(const std::string&) { return false; }

bool NotificationAreaExists() { return false; }

bool ReadBusyCounters(BusyCounters& counters) {
  std::string stat;
  if (!ReadTextFile("/proc/stat", stat) || !CpuCounters(stat, counters.busy, counters.total)) return false;
  // Every whole disk's time with I/O in flight, in milliseconds.
  counters.disks.clear();
  if (DIR* disks = ::opendir("/sys/block")) {
    while (dirent* entry = ::readdir(disks)) {
      if (!CountsAsDisk(entry->d_name)) continue;
      std::string text;
      std::uint64_t busy = 0;
      if (!ReadTextFile("/sys/block/" + std::string(entry->d_name) + "/stat", text) ||
          !DiskBusyMilliseconds(text, busy)) {
        continue;
      }
      counters.disks.push_back({entry->d_name, busy});
    }
    ::closedir(disks);
  }
  return true;
}

void SleepMilliseconds(std::uint32_t milliseconds) {
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
  // The countdown sleeps a second at a time: a detached start that ended
  // meanwhile is collected within that second, not at the next start.
  CollectEndedStarts();
}

void EndProcess(int status) {
  RestoreTitle();
  std::exit(status);
}

}  // namespace platform
