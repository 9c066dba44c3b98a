/*
 * Stands in for the platform layer in unit tests by keeping everything in the one global
 * fake::state: each function reads the results a test has set up there and appends what the
 * program handed over as an Event. Tests reset it before each test, fill in files, programs,
 * conditions and failure settings, run program code, then compare state.events and the other
 * recorded fields. Here the fake clock moves only when a title is set, when a readiness condition
 * is checked or when the program sleeps, so waiting loops finish at once. EndProcess throws
 * ProcessEnded instead of exiting, which lets a test read the exit status.
 */
#include "support/platform-fake.h"

#include <algorithm>
#include <new>

namespace fake {

// Every fake function reads and writes this one object, so tests set its fields before running
// code and inspect them afterwards.
Platform state;

// Replaces the whole state with its defaults, so counters, events, files and failure settings from
// an earlier test cannot leak into the next.
void Reset() { state = Platform{}; }

// Only successful writes are joined; a failed write leaves nothing in writes.
std::string Platform::Output() const {
  std::string all;
  for (const std::string& write : writes) all += write;
  return all;
}

namespace {

// Fields a kind does not use keep their defaults, so the defaulted operator== matches events built
// by the helpers below.
Event Make(Event::Kind kind, std::string text = {}, std::string parameters = {}, int number = 0) {
  Event event;
  event.kind = kind;
  event.text = std::move(text);
  event.parameters = std::move(parameters);
  event.number = number;
  return event;
}

}  // namespace

Event Write(std::string bytes) { return Make(Event::Kind::Write, std::move(bytes)); }
Event WriteFailed() { return Make(Event::Kind::WriteFailed); }
Event ClearRow() { return Make(Event::Kind::ClearRow); }
Event StandardError(std::string bytes) { return Make(Event::Kind::StandardError, std::move(bytes)); }
Event Title(std::string title) { return Make(Event::Kind::Title, std::move(title)); }
Event ConfigOpen(std::string path) { return Make(Event::Kind::ConfigOpen, std::move(path)); }
Event ConfigClose() { return Make(Event::Kind::ConfigClose); }
Event Clock() { return Make(Event::Kind::Clock); }
// The folder defaults to empty in the header, and PrintTo leaves an empty folder out, so expected
// events for starts without a folder stay short.
Event Wait(std::string name, std::string parameters, std::string folder) {
  Event event = Make(Event::Kind::Wait, std::move(name), std::move(parameters));
  event.folder = std::move(folder);
  return event;
}
Event Open(std::string name, std::string parameters, platform::ShowState show, std::string folder) {
  Event event = Make(Event::Kind::Open, std::move(name), std::move(parameters));
  event.show = show;
  event.folder = std::move(folder);
  return event;
}
Event Sleep(int milliseconds) { return Make(Event::Kind::Sleep, {}, {}, milliseconds); }
Event Exit(int status) { return Make(Event::Kind::Exit, {}, {}, status); }

namespace {

// A text with its control bytes visible, as a test author would write it.
std::string Visible(const std::string& text) {
  // Only carriage return, line feed and the quote are escaped; backslashes and other control bytes
  // are printed unchanged.
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '"': out += "\\\""; break;
      default: out += c;
    }
  }
  return out + "\"";
}

const char* ShowName(platform::ShowState show) {
  switch (show) {
    case platform::ShowState::Hidden: return "Hidden";
    case platform::ShowState::Shown: return "Shown";
    case platform::ShowState::Minimized: return "Minimized";
    case platform::ShowState::Maximized: return "Maximized";
    case platform::ShowState::ShownNormally: return "ShownNormally";
  }
  // Reached only for a value outside the enumeration.
  return "?";
}

}  // namespace

// GoogleTest calls this when a comparison of events fails, so each kind prints in the same form as
// the helper that builds it.
void PrintTo(const Event& event, std::ostream* out) {
  switch (event.kind) {
    case Event::Kind::Write: *out << "Write(" << Visible(event.text) << ")"; break;
    case Event::Kind::WriteFailed: *out << "WriteFailed()"; break;
    case Event::Kind::ClearRow: *out << "ClearRow()"; break;
    case Event::Kind::StandardError: *out << "StandardError(" << Visible(event.text) << ")"; break;
    case Event::Kind::Title: *out << "Title(" << Visible(event.text) << ")"; break;
    case Event::Kind::ConfigOpen: *out << "ConfigOpen(" << Visible(event.text) << ")"; break;
    case Event::Kind::ConfigClose: *out << "ConfigClose()"; break;
    case Event::Kind::Clock: *out << "Clock()"; break;
    case Event::Kind::Wait:
      *out << "Wait(" << Visible(event.text) << ", " << Visible(event.parameters);
      if (!event.folder.empty()) *out << ", " << Visible(event.folder);
      *out << ")";
      break;
    case Event::Kind::Open:
      *out << "Open(" << Visible(event.text) << ", " << Visible(event.parameters) << ", "
           << ShowName(event.show);
      if (!event.folder.empty()) *out << ", " << Visible(event.folder);
      *out << ")";
      break;
    case Event::Kind::Sleep: *out << "Sleep(" << event.number << ")"; break;
    case Event::Kind::Exit: *out << "Exit(" << event.number << ")"; break;
  }
}

namespace {

// The configuration file as the fake hands it out: the text of state.files,
// with every read counted and the reader's life recorded.
class FakeProfileReader : public ProfileReader {
 public:
  // Opening marks the profile as open, and destruction clears the mark and logs ConfigClose, so a
  // test can check that every opened configuration file is closed again.
  explicit FakeProfileReader(const std::string& text) : text_(text) {
    state.profileOpen = true;
  }
  ~FakeProfileReader() override {
    state.profileOpen = false;
    state.events.push_back(ConfigClose());
  }
  std::string Value(const std::string& section, const std::string& key) const override {
    // The read is counted before the simulated out-of-memory failure, so a failing read still
    // shows in profileReads.
    ++state.profileReads;
    if (state.profileReadRunsOutOfMemory) throw std::bad_alloc();
    return text_.Value(section, key);
  }
  std::string Text() const override { return text_.Text(); }

 private:
  PreparedProfileReader text_;
};

}  // namespace

}  // namespace fake

namespace platform {

using fake::state;

void StartUp(int, char**) {}

// Counts each open; the kind returned is whatever the test put in outputKind.
OutputKind OpenStandardOutput() {
  ++state.openCalls;
  return state.outputKind;
}

namespace {

// writeCalls numbers every attempt, failed or not. Example: failFromWrite 2 with failCount 1 lets
// calls 0 and 1 through, fails call 2 with failCode (109 by default), and lets call 3 through. A
// failed write adds only a WriteFailed event, so writes and bulletBytes always grow together.
std::int32_t Record(std::string_view bytes, std::size_t bulletBytes) {
  int number = state.writeCalls++;
  if (state.failFromWrite >= 0 && number >= state.failFromWrite &&
      number - state.failFromWrite < state.failCount) {
    state.events.push_back(fake::WriteFailed());
    return state.failCode;
  }
  state.writes.emplace_back(bytes);
  state.bulletBytes.push_back(bulletBytes);
  state.events.push_back(fake::Write(state.writes.back()));
  return 0;
}

}  // namespace

std::string OutputBytes(std::string_view text) { return std::string(text); }

std::string OutputBullet() { return state.bullet; }

std::int32_t WriteStandardOutput(const char* bytes, std::size_t count) {
  return Record(std::string_view(bytes, count), 0);
}

std::int32_t WriteConsoleText(const ConsoleText& text) {
  // The ClearRow event is logged before the write is attempted, so it also appears when that write
  // fails.
  if (text.clearRow) state.events.push_back(fake::ClearRow());
  return Record(text.bytes, text.bulletBytes);
}

void WriteStandardError(std::string_view bytes) {
  state.standardError += bytes;
  state.events.push_back(fake::StandardError(std::string(bytes)));
}

void SetWindowTitle(const std::string& title) {
  // Setting a title costs millisecondsPerTitle on the fake clock before the title is recorded,
  // which lets tests model slow title updates.
  state.monotonicMilliseconds += state.millisecondsPerTitle;
  state.titles.push_back(title);
  state.events.push_back(fake::Title(title));
}

// The callback is only stored; a test can call it to act as an interrupt.
void OnConsoleInterrupt(void (*writeOut)()) { state.interruptWriteOut = writeOut; }

bool ConsoleClosesWithProgram() { return state.consoleClosesWithProgram; }

std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  for (const std::string* argument : {&state.firstArgument, &state.secondArgument, &state.thirdArgument}) {
    // The list stops at the first empty argument, so an empty first argument hides the second and
    // third.
    if (argument->empty()) break;
    arguments.push_back(*argument);
  }
  return arguments;
}

ProgramLocation LocateProgram() { return state.location; }

OpenedConfig OpenConfigFile(const std::string& path) {
  OpenedConfig result;
  // A path in unreadable is reported as missing even when it is also in files, and only a
  // successful open logs ConfigOpen.
  if (auto why = state.unreadable.find(path); why != state.unreadable.end()) {
    result.missing = why->second;
    result.systemReason = "Permission denied";
    return result;
  }
  auto file = state.files.find(path);
  if (file == state.files.end()) {
    result.missing = ConfigMissing::NoSuchFile;
    result.systemReason = "No such file or directory";
    return result;
  }
  state.events.push_back(fake::ConfigOpen(path));
  result.reader = std::make_unique<fake::FakeProfileReader>(file->second);
  return result;
}

PathFacts LookAtPath(const std::string& path) {
  // Checked in order: folders, then files, which are documents and never runnable, then programs.
  if (state.folders.count(path) != 0) return {PathType::Folder, state.lockedFolders.count(path) == 0};
  if (state.files.count(path) != 0) return {PathType::File, false};  // a document
  // A program is known by its name in the search folder, or by its path.
  std::string name = path;
  // Example: with searchFolder "/bin/", the path "/bin/tool" is looked up as "tool". A name that
  // differs from the path must have started with searchFolder, so anyProgramExists makes every
  // path there a program.
  if (name.starts_with(state.searchFolder)) name.erase(0, state.searchFolder.size());
  if (state.programs.count(name) != 0 || state.programs.count(path) != 0 ||
      (state.anyProgramExists && name != path)) {
    auto kind = state.programKinds.find(name);
    // Only NotExecutable makes the program unrunnable here; NoFormat shows up later through
    // FileHead.
    bool locked = kind != state.programKinds.end() && kind->second == fake::ProgramKind::NotExecutable;
    return {PathType::File, !locked};
  }
  return {};
}

std::string FileHead(const std::string& path, std::size_t) {
  std::string name = path;
  if (name.starts_with(state.searchFolder)) name.erase(0, state.searchFolder.size());
  auto kind = state.programKinds.find(name);
  // A NoFormat program gives plain text, and every other path gives the ELF magic bytes.
  return kind != state.programKinds.end() && kind->second == fake::ProgramKind::NoFormat ? "text" : "\x7F" "ELF";
}

std::vector<std::string> ProgramSearchFolders() {
  std::string folder = state.searchFolder;
  // searchFolder must be non-empty and end in its separator, as the defaults do.
  folder.pop_back();  // without its separator, as PATH writes folders
  return {folder};
}

// Joins the name to currentDirectory by plain concatenation, which relies on currentDirectory
// ending in a separator.
std::string FullPath(const std::string& name) { return state.currentDirectory + name; }

// Compares the text only; two different spellings of one file count as different.
bool SameFile(const std::string& a, const std::string& b) { return a == b; }

LogonPlaces ReadLogonPlaces() { return state.logonPlaces; }

FileBytes ReadFileBytes(const std::string& path) {
  FileBytes result;
  auto file = state.files.find(path);
  if (file == state.files.end()) {
    result.missing = true;
    result.reason = "No such file or directory";
    return result;
  }
  result.read = true;
  result.bytes = file->second;
  return result;
}

std::string ReplaceFileBytes(const std::string& path, const std::string& bytes) {
  // failingWrites is checked first, so a failing path keeps its old contents; an empty return
  // means success.
  auto failing = state.failingWrites.find(path);
  if (failing != state.failingWrites.end()) return failing->second;
  state.files[path] = bytes;
  return {};
}

std::string RemoveFile(const std::string& path) {
  return state.files.erase(path) == 1 ? std::string() : "No such file or directory";
}

std::string MakeFolders(const std::string& path) {
  // Always succeeds, and it adds only the exact path given, not the parents.
  state.folders.insert(path);
  return {};
}

std::optional<std::string> AnsiFileBytes(std::string_view text) {
  // Windows: a code page of one byte per character holds nothing beyond U+07FF here.
  for (char c : text) {
    // On Windows builds, any byte of 0xE0 or more, which is a UTF-8 lead byte of a character at
    // U+0800 or above, makes the text unrepresentable; other builds pass the text unchanged.
    if (kWindowsBuild && static_cast<unsigned char>(c) >= 0xE0) return std::nullopt;
  }
  return std::string(text);
}

namespace {
std::string SwitchKey(bool allUsers, StartupList list, const std::string& name) {
  // Example: allUsers false, list Run and name "Tool" give "HKCU|Run|Tool".
  return std::string(allUsers ? "HKLM|" : "HKCU|") + (list == StartupList::Run ? "Run|" : "StartupFolder|") + name;
}
}  // namespace

StartupSwitch ReadStartupSwitch(bool allUsers, StartupList list, const std::string& name) {
  auto value = state.startupSwitches.find(SwitchKey(allUsers, list, name));
  if (value == state.startupSwitches.end()) return {};
  return {true, true, value->second};
}

std::string WriteStartupSwitch(bool allUsers, StartupList list, const std::string& name,
                               const std::optional<std::string>& bytes) {
  // The all-users permission is checked first, then failingWrites by the bare name, not the full
  // key; an empty optional erases the value.
  if (allUsers && !state.mayWriteAllUsers) return "Access is denied";
  if (auto failing = state.failingWrites.find(name); failing != state.failingWrites.end()) return failing->second;
  if (bytes) {
    state.startupSwitches[SwitchKey(allUsers, list, name)] = *bytes;
  } else {
    state.startupSwitches.erase(SwitchKey(allUsers, list, name));
  }
  return {};
}

bool MayWriteStartupSwitches(bool allUsers) { return !allUsers || state.mayWriteAllUsers; }

// A fixed value, so anything derived from it is the same in every run.
std::uint64_t SystemFileTime() { return 0x01DB2E0F12345678; }

std::string WriteUserRunValue(const std::string& name, const std::optional<std::string>& commandLine) {
  if (commandLine) {
    state.runValues[name] = *commandLine;
  } else {
    state.runValues.erase(name);
  }
  return {};
}

std::optional<std::string> ReadUserRunValue(const std::string& name) {
  auto value = state.runValues.find(name);
  if (value == state.runValues.end()) return std::nullopt;
  return value->second;
}

std::string UserAutostartFolder() { return state.autostartFolder; }

bool PathExists(const std::string& name) {
  // A "file:" entry in holdsFrom overrides the file tables: the path exists only once the clock
  // reaches its moment. Unlike HoldsNow, this neither counts a check nor moves the clock.
  auto appears = state.holdsFrom.find("file:" + name);
  if (appears != state.holdsFrom.end()) return state.monotonicMilliseconds >= appears->second;
  return state.files.count(name) != 0 || state.programs.count(name) != 0 ||
         state.folders.count(name) != 0;
}

LocalTime ReadLocalClock() {
  state.events.push_back(fake::Clock());
  return state.clock;
}

LocaleSettings ReadLocaleSettings() { return state.locale; }

namespace {

bool Startable(const std::string& name) {
  return std::find(state.unstartable.begin(), state.unstartable.end(), name) ==
         state.unstartable.end();
}

// A start fails for a name set up to fail, and in a folder that is not there.
bool Startable(const std::string& name, const std::string& folder) {
  // An empty folder means the start uses no folder of its own and always passes this test.
  return Startable(name) && (folder.empty() || state.folders.count(folder) != 0);
}

}  // namespace

StartResult StartAndWait(const StartRequest& start) {
  // The event is logged before the outcome, so failed starts appear in events too.
  state.events.push_back(fake::Wait(start.name, start.parameters, start.folder));
  if (!Startable(start.name, start.folder)) return {false, "No such file or directory"};
  return {true, {}};
}

StartResult ShellOpen(const StartRequest& start) {
  state.events.push_back(fake::Open(start.name, start.parameters, start.show, start.folder));
  if (!Startable(start.name, start.folder)) return {false, "No such file or directory"};
  // The watch returned is nextWatch, the key ReadProgramUsage looks up in usage; entries there
  // must be sorted by their moment.
  return {true, {}, state.nextWatch};
}

ProgramUsage ReadProgramUsage(std::int64_t watch) {
  ++state.conditionChecks;
  auto usage = state.usage.find(watch);
  if (usage == state.usage.end()) return {};
  // The processor time a watched start has used by the fake clock's time.
  ProgramUsage now;
  // Running takes the sign of the last rate whose moment has been reached. Example:
  // {{0,1000},{500,-1}} at clock 300 gives running true and 1000*300 = 300000 microseconds; at 800
  // it gives running false and 1000*500 = 500000, because a negative rate adds nothing.
  for (const auto& [from, perSecond] : usage->second) {
    if (state.monotonicMilliseconds < from) break;
    now.running = perSecond >= 0;
  }
  std::uint64_t used = 0, at = 0;
  int rate = 0;
  for (const auto& [from, perSecond] : usage->second) {
    if (state.monotonicMilliseconds <= from) break;
    used += static_cast<std::uint64_t>(std::max(rate, 0)) * (from - at);
    at = from;
    rate = perSecond;
  }
  used += static_cast<std::uint64_t>(std::max(rate, 0)) * (state.monotonicMilliseconds - at);
  now.microseconds = used;
  return now;
}

bool ProgramRunning(const std::string& programPath) { return state.running.count(programPath) != 0; }

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  auto value = state.environment.find(name);
  return value == state.environment.end() ? std::nullopt : std::optional<std::string>(value->second);
}

namespace {

bool HoldsNow(const std::string& key) {
  ++state.conditionChecks;
  // The clock moves by millisecondsPerCheck before the test, so checking itself can make a
  // condition hold. Example: a step of 100 and holdsFrom["network"] = 250 give false at 100 and
  // 200, then true at 300.
  state.monotonicMilliseconds += state.millisecondsPerCheck;
  auto from = state.holdsFrom.find(key);
  return from != state.holdsFrom.end() && state.monotonicMilliseconds >= from->second;
}

}  // namespace

std::uint64_t MonotonicMilliseconds() { return state.monotonicMilliseconds; }

bool PortAccepts(const std::string& host, int port, std::uint32_t) {
  // The key joins host and port; the timeout is ignored.
  return HoldsNow("port:" + host + ":" + std::to_string(port));
}

bool NetworkUsable() { return HoldsNow("network"); }

bool ProcessNamedRunning(const std::string& name) { return HoldsNow("process:" + name); }

bool VisibleWindowTitled(const std::string& text) { return HoldsNow("window:" + text); }

bool NotificationAreaExists() { return HoldsNow("tray"); }

bool ReadBusyCounters(BusyCounters& counters) {
  if (state.busy.empty()) return false;
  // Reads advance through busy and then repeat the last entry. Example: with two entries,
  // successive reads return entries 0, 1, 1, 1.
  counters = state.busy[std::min(state.busyReads++, state.busy.size() - 1)];
  return true;
}

void SleepMilliseconds(std::uint32_t milliseconds) {
  // No real waiting happens: the sleep only moves the fake clock and is recorded.
  state.monotonicMilliseconds += milliseconds;
  state.sleptMilliseconds += static_cast<int>(milliseconds);
  state.events.push_back(fake::Sleep(static_cast<int>(milliseconds)));
}

void EndProcess(int status) {
  // The Exit event is logged before the throw, so during unwinding a live FakeProfileReader's
  // destructor logs ConfigClose after Exit.
  state.events.push_back(fake::Exit(status));
  throw fake::ProcessEnded{status};
}

}  // namespace platform
