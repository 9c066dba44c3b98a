// Windows implementation of the platform layer.

#include <windows.h>
#include <objbase.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "text/command_line.h"

namespace platform {
namespace {

HANDLE standardOutput = INVALID_HANDLE_VALUE;

// Marks the lead bytes of double-byte characters of the ANSI code page, or
// returns false when the system has no double-byte support.
bool ReadLeadBytes(bool (&leadBytes)[256]) {
  if (GetSystemMetrics(SM_DBCSENABLED) == 0) return false;
  CPINFO info{};
  if (!GetCPInfo(CP_ACP, &info)) return false;
  for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
    for (int byte = info.LeadByte[i]; byte <= info.LeadByte[i + 1]; ++byte) leadBytes[byte] = true;
  }
  return true;
}

// The texts of a double-NUL-terminated list that one of the profile functions
// writes; fill(buffer, size) makes the call. Pointers into the returned buffer.
struct TextListResult {
  std::vector<char> buffer;
  std::vector<const char*> texts;
  auto begin() const { return texts.begin(); }
  auto end() const { return texts.end(); }
};

template <class Fill>
TextListResult TextList(Fill fill) {
  for (DWORD size = 4096;; size *= 2) {
    TextListResult result;
    result.buffer.assign(size, '\0');
    DWORD length = fill(result.buffer.data(), size);
    if (length + 2 >= size) continue;  // cut short: try again with more room
    for (const char* text = result.buffer.data(); *text != '\0'; text += std::strlen(text) + 1) {
      result.texts.push_back(text);
    }
    return result;
  }
}

// One locale item as text; false when the call fails.
bool LocaleText(LCID locale, LCTYPE item, std::string& text, int room = 256) {
  std::vector<char> buffer(static_cast<std::size_t>(room));
  int length = GetLocaleInfoA(locale, item, buffer.data(), room);
  if (length <= 0) return false;
  text.assign(buffer.data(), static_cast<std::size_t>(length - 1));
  return true;
}

// A numeric locale item: its decimal value, 0 for a text that is no number.
int LocaleNumber(LCID locale, LCTYPE item) {
  std::string text;
  if (!LocaleText(locale, item, text) || text.empty()) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A day or month name; the fallback stays when the locale gives none.
void LocaleName(LCID locale, LCTYPE item, std::string& name) {
  std::string text;
  if (LocaleText(locale, item, text) && !text.empty()) name = text;
}

// Whether a handle is a console (rather than a file, a pipe or a device).
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Text of the ANSI code page as UTF-16.
std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::int32_t WriteCharacters(HANDLE console, const std::wstring& characters) {
  DWORD written = 0;
  if (WriteConsoleW(console, characters.data(), static_cast<DWORD>(characters.size()), &written,
                    nullptr)) {
    return 0;
  }
  return static_cast<std::int32_t>(GetLastError());
}

// What the console's interrupt, close, log-off and shut-down events write out
// before the process ends.
void (*interruptWriteOut)() = nullptr;

// Runs on a thread of its own that the system starts for the event. FALSE
// passes the event on to the system's handling, which ends the process.
BOOL WINAPI ConsoleEvent(DWORD) {
  if (interruptWriteOut != nullptr) interruptWriteOut();
  return FALSE;
}

// The configuration file read through the system's profile functions, one
// value per call, as the file stands at that moment.
class WindowsProfileReader : public ProfileReader {
 public:
  explicit WindowsProfileReader(std::string path) : path_(std::move(path)) {}

  std::string Value(const std::string& section, const std::string& key) const override {
    char buffer[kMaxProfileValue + 1];
    DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer,
                                            sizeof buffer, path_.c_str());
    return std::string(buffer, length);
  }

  std::vector<std::string> SectionNames() const override {
    std::vector<std::string> names;
    for (const char* name : TextList([&](char* buffer, DWORD size) {
           return GetPrivateProfileSectionNamesA(buffer, size, path_.c_str());
         })) {
      names.emplace_back(name);
    }
    return names;
  }

  std::vector<ProfileLine> SectionLines(const std::string& section) const override {
    std::vector<ProfileLine> lines;
    for (const char* text : TextList([&](char* buffer, DWORD size) {
           return GetPrivateProfileSectionA(section.c_str(), buffer, size, path_.c_str());
         })) {
      std::string_view line(text);
      std::size_t equals = line.find('=');
      ProfileLine entry;
      entry.key = line.substr(0, equals);
      if (equals != std::string_view::npos) {
        entry.hasEquals = true;
        entry.value = line.substr(equals + 1);
      }
      lines.push_back(std::move(entry));
    }
    return lines;
  }

 private:
  std::string path_;
};

// The system's own words for an error code, without the line end it adds.
std::string SystemMessage(DWORD error) {
  char* text = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 && text != nullptr ? std::string(text, length) : std::string();
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\r' || message.back() == '\n' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  if (message.empty()) message = "system error " + std::to_string(error);
  return message;
}

OpenedConfig MissingConfig(ConfigMissing why, DWORD error) {
  OpenedConfig result;
  result.missing = why;
  if (error != 0) result.systemReason = SystemMessage(error);
  return result;
}

}  // namespace

void StartUp(int, char**) {}

OutputKind OpenStandardOutput() {
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (handle == INVALID_HANDLE_VALUE) return OutputKind::NotAvailable;
  DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_UNKNOWN) {
    CloseHandle(handle);
    return OutputKind::NotAvailable;
  }
  standardOutput = handle;
  if (type != FILE_TYPE_CHAR) return OutputKind::Blocks;
  return IsConsole(handle) ? OutputKind::Console : OutputKind::CharDevice;
}

std::int32_t WriteStandardOutput(const char* bytes, std::size_t count) {
  DWORD written = 0;
  if (WriteFile(standardOutput, bytes, static_cast<DWORD>(count), &written, nullptr)) return 0;
  return static_cast<std::int32_t>(GetLastError());
}

std::int32_t WriteConsoleText(const ConsoleText& text) {
  if (text.clearRow) {
    // Blank the row from the cursor (at its start) to its end, so that no
    // character of a longer earlier row stays; the cursor does not move.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(standardOutput, &info) &&
        info.dwSize.X > info.dwCursorPosition.X) {
      DWORD blanked = 0;
      FillConsoleOutputCharacterW(standardOutput, L' ',
                                  static_cast<DWORD>(info.dwSize.X - info.dwCursorPosition.X),
                                  info.dwCursorPosition, &blanked);
    }
  }
  // Characters, not bytes: the console's own code page (often OEM, or 932,
  // or 65001) plays no part, and the bullet is the square it stands for.
  std::wstring characters = text.bulletBytes > 0 ? std::wstring(L"\x25A0 ") : std::wstring();
  characters += Widen(text.bytes.substr(text.bulletBytes));
  return WriteCharacters(standardOutput, characters);
}

void WriteStandardError(std::string_view bytes) {
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
  if (IsConsole(handle)) {
    WriteCharacters(handle, Widen(bytes));
  } else {
    DWORD written = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}

void SetWindowTitle(const std::string& title) { SetConsoleTitleW(Widen(title).c_str()); }

void OnConsoleInterrupt(void (*writeOut)()) {
  interruptWriteOut = writeOut;
  static const bool installed = SetConsoleCtrlHandler(ConsoleEvent, TRUE) != 0;
  (void)installed;
}

bool ConsoleClosesWithProgram() {
  if (!IsConsole(GetStdHandle(STD_OUTPUT_HANDLE))) return false;
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

std::string FirstArgument() { return FirstArgumentOfCommandLine(GetCommandLineA()); }

std::string SecondArgument() { return ArgumentOfCommandLine(GetCommandLineA(), 2); }

ProgramLocation LocateProgram() {
  std::vector<char> buffer(261);
  for (;;) {
    DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(buffer.size() * 2);  // cut short: try again with more room
  }
  bool leadBytes[256] = {};
  bool dbcs = ReadLeadBytes(leadBytes);
  return SplitAfterLastSeparator(std::string_view(buffer.data(), buffer.size()), "\\:",
                                 dbcs ? leadBytes : nullptr);
}

OpenedConfig OpenConfigFile(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                  error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
    return MissingConfig(absent ? ConfigMissing::NoSuchFile : ConfigMissing::CannotRead, error);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return MissingConfig(ConfigMissing::NotRegularFile, 0);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return MissingConfig(ConfigMissing::CannotRead, GetLastError());
  // A device (NUL, CON, a serial port) or a pipe opens as well, but is no file.
  bool regular = GetFileType(file) == FILE_TYPE_DISK;
  CloseHandle(file);
  if (!regular) return MissingConfig(ConfigMissing::NotRegularFile, 0);
  OpenedConfig result;
  result.reader = std::make_unique<WindowsProfileReader>(path);
  return result;
}

bool ProgramFound(const std::string& name) {
  std::vector<std::string> directories = {LocateProgram().directory};
  char buffer[MAX_PATH + 1];
  if (DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer); length && length < sizeof buffer) {
    directories.emplace_back(buffer, length);
  }
  if (UINT length = GetSystemDirectoryA(buffer, sizeof buffer); length && length < sizeof buffer) {
    directories.emplace_back(buffer, length);
  }
  if (UINT length = GetWindowsDirectoryA(buffer, sizeof buffer); length && length < sizeof buffer) {
    std::string windows(buffer, length);
    directories.push_back(windows + "\\System");  // the 16-bit system directory
    directories.push_back(windows);
  }
  if (DWORD length = GetEnvironmentVariableA("PATH", nullptr, 0); length > 0) {
    std::vector<char> path(length);
    length = GetEnvironmentVariableA("PATH", path.data(), length);
    for (std::string& directory : SplitWindowsPath(std::string_view(path.data(), length))) {
      directories.push_back(std::move(directory));
    }
  }
  for (const std::string& candidate : WindowsProgramCandidates(name, directories)) {
    DWORD attributes = GetFileAttributesA(candidate.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return true;
    }
  }
  return false;
}

bool PathExists(const std::string& name) {
  return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

LocalTime ReadLocalClock() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wDayOfWeek, now.wHour, now.wMinute, now.wSecond};
}

LocaleSettings ReadLocaleSettings() {
  LCID locale = GetThreadLocale();
  LocaleSettings settings;
  std::string text;
  if (LocaleText(locale, LOCALE_SSHORTDATE, text)) settings.shortDate = text;
  // The separators are single characters: room for one and its zero.
  if (LocaleText(locale, LOCALE_SDATE, text, 2)) settings.dateSeparator = text;
  if (LocaleText(locale, LOCALE_STIME, text, 2)) settings.timeSeparator = text;
  settings.clock24 = LocaleNumber(locale, LOCALE_ITIME) != 0;
  settings.hourLeadingZero = LocaleNumber(locale, LOCALE_ITLZERO) != 0;
  if (!settings.clock24) settings.markFirst = LocaleNumber(locale, LOCALE_ITIMEMARKPOSN) != 0;
  if (LocaleText(locale, LOCALE_S1159, text)) settings.am = text;
  if (LocaleText(locale, LOCALE_S2359, text)) settings.pm = text;
  // Windows numbers the days from Monday (1) to Sunday (7).
  for (int day = 0; day < 7; ++day) {
    LCTYPE offset = static_cast<LCTYPE>((day + 6) % 7);
    LocaleName(locale, LOCALE_SDAYNAME1 + offset, settings.dayNames[day]);
    LocaleName(locale, LOCALE_SABBREVDAYNAME1 + offset, settings.shortDayNames[day]);
  }
  for (int month = 0; month < 12; ++month) {
    LCTYPE offset = static_cast<LCTYPE>(month);
    LocaleName(locale, LOCALE_SMONTHNAME1 + offset, settings.monthNames[month]);
    LocaleName(locale, LOCALE_SABBREVMONTHNAME1 + offset, settings.shortMonthNames[month]);
  }
  return settings;
}

bool StartAndWait(const std::string& name, const std::string& parameters) {
  // CreateProcessA may write into the command line: hand it a copy.
  std::string commandLine = CommandLine(name, parameters);
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return true;
}

bool ShellOpen(const std::string& name, const std::string& parameters, ShowState show) {
  // The shell and COM are loaded with the first shell start, not with the
  // program: a chain of waited programs, --help or --check never needs them.
  using CoInitializeExCall = HRESULT(WINAPI*)(LPVOID, DWORD);
  using ShellExecuteACall = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
  static const ShellExecuteACall shellExecute = [] {
    // Opening a document can go through shell extensions that need COM on
    // the calling thread; it is set up once, before the first start.
    if (HMODULE ole32 = LoadLibraryA("ole32.dll")) {
      auto coInitializeEx = reinterpret_cast<CoInitializeExCall>(
          reinterpret_cast<void*>(GetProcAddress(ole32, "CoInitializeEx")));
      if (coInitializeEx) coInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    }
    HMODULE shell32 = LoadLibraryA("shell32.dll");
    return shell32 ? reinterpret_cast<ShellExecuteACall>(
                         reinterpret_cast<void*>(GetProcAddress(shell32, "ShellExecuteA")))
                   : nullptr;
  }();
  if (!shellExecute) return false;
  int showCommand = SW_SHOWNORMAL;
  switch (show) {
    case ShowState::Hidden: showCommand = SW_HIDE; break;
    case ShowState::Shown: showCommand = SW_SHOW; break;
    case ShowState::Minimized: showCommand = SW_SHOWMINIMIZED; break;
    case ShowState::Maximized: showCommand = SW_SHOWMAXIMIZED; break;
    case ShowState::ShownNormally: showCommand = SW_SHOWNORMAL; break;
  }
  HINSTANCE result =
      shellExecute(nullptr, "open", name.c_str(), parameters.c_str(), nullptr, showCommand);
  // Values above 32 mean success; the rest are error codes.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

void SleepMilliseconds(std::uint32_t milliseconds) { Sleep(milliseconds); }

void EndProcess(int status) { ExitProcess(static_cast<UINT>(status)); }

}  // namespace platform
