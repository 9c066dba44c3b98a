// Windows implementation of the platform layer. The rest of the program
// keeps its texts in UTF-8; this layer talks UTF-16 to the system (the ...W
// functions) and converts at each call. Files and pipes get the ANSI code
// page's bytes, as they always have.

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "text/bullet.h"
#include "text/command_line.h"

namespace platform {
namespace {

HANDLE standardOutput = INVALID_HANDLE_VALUE;

// ---- Text at the system's door ------------------------------------------------

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

// UTF-16 to UTF-8 (codePage CP_UTF8) or to the ANSI code page (CP_ACP, where
// a character the code page cannot hold becomes the system's '?').
std::string Narrow(std::wstring_view wide, UINT codePage = CP_UTF8) {
  if (wide.empty()) return {};
  // In an ANSI code page a character it cannot hold is '?', never the
  // system's "best fit" (Jörg as Jorg: a path that looks right and is wrong).
  DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  int length = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), nullptr,
                                   0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                      nullptr, nullptr);
  return text;
}

// ---- Locale ---------------------------------------------------------------------

// One locale item as text; false when the call fails.
bool LocaleText(LCID locale, LCTYPE item, std::string& text, int room = 256) {
  std::vector<wchar_t> buffer(static_cast<std::size_t>(room));
  int length = GetLocaleInfoW(locale, item, buffer.data(), room);
  if (length <= 0) return false;
  text = Narrow(std::wstring_view(buffer.data(), static_cast<std::size_t>(length - 1)));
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

// ---- Consoles -------------------------------------------------------------------

// Whether a handle is a console (rather than a file, a pipe or a device).
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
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

// ---- The configuration file ---------------------------------------------------------

// The configuration file read through the system's profile functions, one
// value per call, as the file stands at that moment: for the files real
// Windows reads right, ANSI and UTF-16 with its little-endian mark. The bytes
// read when it was opened give its text for a listing.
class WindowsProfileReader : public ProfileReader {
 public:
  WindowsProfileReader(std::wstring path, std::string bytes, ProfileEncoding encoding)
      : path_(std::move(path)), bytes_(std::move(bytes)), encoding_(encoding) {}

  std::string Value(const std::string& section, const std::string& key) const override {
    wchar_t buffer[kMaxProfileValue + 1];
    DWORD length = GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), L"", buffer,
                                            kMaxProfileValue + 1, path_.c_str());
    return Narrow(std::wstring_view(buffer, length));
  }

  std::string Text() const override {
    if (encoding_ == ProfileEncoding::Utf16Le) return PrepareProfile(bytes_).text;
    // ANSI: the code page's characters, in UTF-8.
    if (bytes_.empty()) return {};
    int length = MultiByteToWideChar(CP_ACP, 0, bytes_.data(), static_cast<int>(bytes_.size()),
                                     nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes_.data(), static_cast<int>(bytes_.size()), wide.data(), length);
    return Narrow(wide);
  }

 private:
  std::wstring path_;
  std::string bytes_;
  ProfileEncoding encoding_;
};

// The system's own words for an error code, without the line end it adds.
std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 && text != nullptr ? Narrow(std::wstring_view(text, length)) : "";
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

// The bytes of an open file, read to its end; false when a read fails.
bool ReadWholeFile(HANDLE file, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) return false;
    if (got == 0) return true;
    bytes.append(buffer, got);
  }
}

// The path of a directory that one of the system's directory functions
// fills in; empty when it fails.
template <class Get>
std::string SystemDirectory(Get get) {
  wchar_t buffer[MAX_PATH + 1];
  UINT length = get(buffer, MAX_PATH + 1);
  return length > 0 && length <= MAX_PATH ? Narrow(std::wstring_view(buffer, length)) : "";
}

// ---- What starts at logon ------------------------------------------------------------
// The shell, COM and the registry functions are loaded for --check only.

constexpr GUID kStartupFolder = {0xB97D20BB, 0xF46A, 0x4C97, {0xBA, 0x10, 0x5E, 0x36, 0x08, 0x43, 0x08, 0x54}};
constexpr GUID kCommonStartupFolder = {0x82A5EA35, 0xD9CD, 0x47C5, {0x96, 0x29, 0xE1, 0x5D, 0x2F, 0x71, 0x4E, 0x6E}};
constexpr GUID kShellLinkClass = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kShellLinkInterface = {0x000214F9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kPersistFileInterface = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

template <class Call>
Call Function(const wchar_t* library, const char* name) {
  HMODULE module = LoadLibraryW(library);
  return module ? reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// The program and arguments of a shortcut, read with IShellLinkW, and
// what else a start from it takes: its arguments as written, its start
// folder and its show command.
bool ReadShortcut(const std::wstring& path, CommandWords& command, LogonStart* start = nullptr) {
  using CoInitializeExCall = HRESULT(WINAPI*)(LPVOID, DWORD);
  using CoCreateInstanceCall = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
  static const auto coInitializeEx = Function<CoInitializeExCall>(L"ole32.dll", "CoInitializeEx");
  static const auto coCreateInstance = Function<CoCreateInstanceCall>(L"ole32.dll", "CoCreateInstance");
  if (!coInitializeEx || !coCreateInstance) return false;
  static const HRESULT initialized = coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  (void)initialized;
  IShellLinkW* link = nullptr;
  if (FAILED(coCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, kShellLinkInterface,
                              reinterpret_cast<void**>(&link)))) {
    return false;
  }
  IPersistFile* file = nullptr;
  bool read = false;
  if (SUCCEEDED(link->QueryInterface(kPersistFileInterface, reinterpret_cast<void**>(&file)))) {
    if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
      wchar_t target[MAX_PATH + 1] = {}, arguments[4096] = {};
      if (SUCCEEDED(link->GetPath(target, MAX_PATH + 1, nullptr, 0)) && target[0] != L'\0') {
        link->GetArguments(arguments, 4096);
        command = {Narrow(target)};
        for (std::string& word : CommandLineItems("x " + Narrow(arguments))) command.push_back(word);
        command.erase(command.begin() + 1);
        read = true;
        if (start != nullptr) {
          wchar_t folder[MAX_PATH + 1] = {};
          int show = SW_SHOWNORMAL;
          if (SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH + 1))) start->folder = Narrow(folder);
          if (SUCCEEDED(link->GetShowCmd(&show))) start->showCommand = show;
          // Wine's shell link gives 1 whatever the file holds: the header says.
          if (int held = ShortcutShowCommand(FileHead(Narrow(path), 76)); held != 0) start->showCommand = held;
          start->text = Narrow(arguments);
        }
      }
    }
    file->Release();
  }
  link->Release();
  return read;
}

// The registry functions that --check reads with.
struct RegistryCalls {
  using OpenCall = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, REGSAM, PHKEY);
  using EnumCall = LSTATUS(WINAPI*)(HKEY, DWORD, LPWSTR, LPDWORD, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
  using InfoCall = LSTATUS(WINAPI*)(HKEY, LPWSTR, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD,
                                    LPDWORD, LPDWORD, LPDWORD, PFILETIME);
  using QueryCall = LSTATUS(WINAPI*)(HKEY, LPCWSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
  using CloseCall = LSTATUS(WINAPI*)(HKEY);
  OpenCall open = Function<OpenCall>(L"advapi32.dll", "RegOpenKeyExW");
  EnumCall enumerate = Function<EnumCall>(L"advapi32.dll", "RegEnumValueW");
  InfoCall info = Function<InfoCall>(L"advapi32.dll", "RegQueryInfoKeyW");
  QueryCall query = Function<QueryCall>(L"advapi32.dll", "RegQueryValueExW");
  CloseCall close = Function<CloseCall>(L"advapi32.dll", "RegCloseKey");
  // For --adopt and --restore.
  using CreateCall = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM, const LPSECURITY_ATTRIBUTES,
                                      PHKEY, LPDWORD);
  using SetCall = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD);
  using DeleteCall = LSTATUS(WINAPI*)(HKEY, LPCWSTR);
  CreateCall create = Function<CreateCall>(L"advapi32.dll", "RegCreateKeyExW");
  SetCall set = Function<SetCall>(L"advapi32.dll", "RegSetValueExW");
  DeleteCall deleteValue = Function<DeleteCall>(L"advapi32.dll", "RegDeleteValueW");
  bool Usable() const { return open && enumerate && info && query && close; }
  bool Writable() const { return Usable() && create && set && deleteValue; }
};

const RegistryCalls& Registry() {
  static const RegistryCalls calls;
  return calls;
}

// Whether Task Manager's Startup tab (or the Settings app) has switched off
// the entry called name: its value in root's StartupApproved\kind key, kind
// being Run (a Run value's name) or StartupFolder (a shortcut's file name).
// No key or no value: the entry is on.
bool SwitchedOff(HKEY root, const wchar_t* kind, const std::wstring& name) {
  const RegistryCalls& registry = Registry();
  if (!registry.Usable()) return false;
  const std::wstring keyPath =
      std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\") + kind;
  HKEY key = nullptr;
  if (registry.open(root, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  std::vector<BYTE> data(64);
  DWORD type = 0, size = static_cast<DWORD>(data.size());
  LSTATUS read = registry.query(key, name.c_str(), nullptr, &type, data.data(), &size);
  if (read == ERROR_MORE_DATA) {
    data.resize(size);
    size = static_cast<DWORD>(data.size());
    read = registry.query(key, name.c_str(), nullptr, &type, data.data(), &size);
  }
  registry.close(key);
  return read == ERROR_SUCCESS && type == REG_BINARY &&
         StartupApprovedOff(std::string_view(reinterpret_cast<const char*>(data.data()), size));
}

void ReadStartupFolder(const GUID& id, const char* name, LogonPlaces& places) {
  using GetKnownFolderCall = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
  using FreeCall = void(WINAPI*)(LPVOID);
  static const auto getKnownFolder = Function<GetKnownFolderCall>(L"shell32.dll", "SHGetKnownFolderPath");
  static const auto free = Function<FreeCall>(L"ole32.dll", "CoTaskMemFree");
  // The user's folder has its switches in HKCU, the all-users folder in HKLM.
  const HKEY switches = IsEqualGUID(id, kStartupFolder) ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  wchar_t* folder = nullptr;
  if (!getKnownFolder || FAILED(getKnownFolder(id, 0, nullptr, &folder))) {
    places.unreadable.push_back(std::string(name) + " (not found)");
    return;
  }
  std::wstring dir = folder;
  if (free) free(folder);
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((dir + L"\\*.lnk").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;  // empty, or not there: nothing starts from it
  do {
    if (SwitchedOff(switches, L"StartupFolder", found.cFileName)) continue;
    std::wstring path = dir + L"\\" + found.cFileName;
    CommandWords command;
    LogonStart start;
    if (ReadShortcut(path, command, &start)) {
      start.place = Narrow(path);
      start.command = command;
      start.kind = LogonKind::Shortcut;
      start.allUsers = switches == HKEY_LOCAL_MACHINE;
      start.name = Narrow(found.cFileName);
      places.starts.push_back(std::move(start));
    } else {
      places.unreadable.push_back(Narrow(path) + " (not a shortcut that can be read)");
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// A registry string as the system hands it on: without the closing NULs, and
// for REG_EXPAND_SZ with the environment variables in it replaced.
std::wstring RegistryText(const BYTE* data, DWORD size, DWORD type) {
  std::wstring value(reinterpret_cast<const wchar_t*>(data), size / sizeof(wchar_t));
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  if (type == REG_EXPAND_SZ) {
    DWORD room = ExpandEnvironmentStringsW(value.c_str(), nullptr, 0);
    std::wstring expanded(room, L'\0');
    DWORD length = room > 0 ? ExpandEnvironmentStringsW(value.c_str(), expanded.data(), room) : 0;
    if (length > 0 && length <= room) value.assign(expanded.c_str(), length - 1);
  }
  return value;
}

void ReadRunKey(HKEY root, const char* rootName, LogonPlaces& places) {
  const RegistryCalls& registry = Registry();
  const std::string keyName = std::string(rootName) + "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  HKEY key = nullptr;
  LSTATUS opened = registry.Usable() ? registry.open(root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                                                     KEY_READ, &key)
                                     : ERROR_PROC_NOT_FOUND;
  if (opened == ERROR_FILE_NOT_FOUND) return;
  if (opened != ERROR_SUCCESS) {
    places.unreadable.push_back(keyName + " (" + SystemMessage(static_cast<DWORD>(opened)) + ")");
    return;
  }
  // Room for the longest name and the largest value the key holds, so that
  // every value is read whatever its size; a value that grows meanwhile gets
  // more room and is read again.
  std::vector<wchar_t> name(256);
  std::vector<BYTE> data(4096);
  auto makeRoom = [&](DWORD needed) {
    DWORD longestName = 0, largestData = 0;
    registry.info(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName, &largestData,
                  nullptr, nullptr);
    if (name.size() <= longestName) name.resize(std::size_t{longestName} + 1);
    if (data.size() < largestData) data.resize(largestData);
    if (data.size() < needed) data.resize(needed);
  };
  makeRoom(0);
  int retries = 0;
  for (DWORD index = 0;;) {
    DWORD nameLength = static_cast<DWORD>(name.size()), type = 0, size = static_cast<DWORD>(data.size());
    LSTATUS read = registry.enumerate(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &size);
    if (read == ERROR_NO_MORE_ITEMS) break;
    if (read == ERROR_MORE_DATA && retries < 3) {
      ++retries;
      makeRoom(size);
      if (name.size() < 16384) name.resize(16384);  // the longest a value's name can be
      continue;
    }
    retries = 0;
    ++index;
    if (read != ERROR_SUCCESS) {
      // Its name alone, to say which value it is; when even that fails, the
      // values after it cannot be told either.
      nameLength = static_cast<DWORD>(name.size());
      bool named = registry.enumerate(key, index - 1, name.data(), &nameLength, nullptr, nullptr, nullptr,
                                      nullptr) == ERROR_SUCCESS;
      places.unreadable.push_back(keyName + (named ? ": " + Narrow(std::wstring_view(name.data(), nameLength)) : "") +
                                  " (" + SystemMessage(static_cast<DWORD>(read)) + ")");
      if (!named) break;
      continue;
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
    std::wstring valueName(name.data(), nameLength);
    if (SwitchedOff(root, L"Run", valueName)) continue;
    std::string commandLine = Narrow(RegistryText(data.data(), size, type));
    CommandWords command = WindowsCommandWords(commandLine);
    if (command.empty()) continue;
    LogonStart start;
    start.place = keyName + ": " + Narrow(valueName);
    start.command = command;
    start.kind = LogonKind::RunValue;
    start.allUsers = root == HKEY_LOCAL_MACHINE;
    start.name = Narrow(valueName);
    start.text = commandLine;
    places.starts.push_back(std::move(start));
  }
  registry.close(key);
}

// The user of a process's token, in a buffer of the caller's.
using TokenUserBuffer = std::vector<BYTE>;
PSID TokenUserOf(HANDLE process, TokenUserBuffer& buffer) {
  using OpenTokenCall = BOOL(WINAPI*)(HANDLE, DWORD, PHANDLE);
  using TokenInformationCall = BOOL(WINAPI*)(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD, PDWORD);
  static const auto openToken = Function<OpenTokenCall>(L"advapi32.dll", "OpenProcessToken");
  static const auto information = Function<TokenInformationCall>(L"advapi32.dll", "GetTokenInformation");
  HANDLE token = nullptr;
  if (!openToken || !information || !openToken(process, TOKEN_QUERY, &token)) return nullptr;
  DWORD size = 0;
  information(token, TokenUser, nullptr, 0, &size);
  buffer.assign(size, 0);
  bool known = size > 0 && information(token, TokenUser, buffer.data(), size, &size);
  CloseHandle(token);
  return known ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid : nullptr;
}

// This program's user; null when it cannot be told.
PSID CurrentUser() {
  static TokenUserBuffer buffer;
  static const PSID user = TokenUserOf(GetCurrentProcess(), buffer);
  return user;
}

bool SameUser(HANDLE process, PSID user) {
  using EqualSidCall = BOOL(WINAPI*)(PSID, PSID);
  static const auto equal = Function<EqualSidCall>(L"advapi32.dll", "EqualSid");
  TokenUserBuffer buffer;
  PSID other = TokenUserOf(process, buffer);
  return other != nullptr && equal != nullptr && equal(user, other);
}

}  // namespace

void StartUp(int, char**) {}

// ---- Standard output --------------------------------------------------------------------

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

std::string OutputBytes(std::string_view text) {
  // Plain ASCII, the most of every line, is the same in every ANSI code page.
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(text);
  return Narrow(Wide(text), CP_ACP);
}

std::string OutputBullet() { return AnsiBullet(GetACP()); }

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
  characters += Wide(text.bytes.substr(text.bulletBytes));
  return WriteCharacters(standardOutput, characters);
}

void WriteStandardError(std::string_view bytes) {
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
  if (IsConsole(handle)) {
    WriteCharacters(handle, Wide(bytes));
  } else {
    std::string ansi = OutputBytes(bytes);
    DWORD written = 0;
    WriteFile(handle, ansi.data(), static_cast<DWORD>(ansi.size()), &written, nullptr);
  }
}

void SetWindowTitle(const std::string& title) { SetConsoleTitleW(Wide(title).c_str()); }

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

// ---- The program's own place and arguments -----------------------------------------------

std::vector<std::string> Arguments() { return ArgumentsOfCommandLine(Narrow(GetCommandLineW())); }

ProgramLocation LocateProgram() {
  std::vector<wchar_t> buffer(261);
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(buffer.size() * 2);  // cut short: try again with more room
  }
  // In UTF-8 no byte of a longer character is a '\' or ':'.
  return SplitAfterLastSeparator(Narrow(std::wstring_view(buffer.data(), buffer.size())), "\\:");
}

// ---- The configuration file -----------------------------------------------------------

OpenedConfig OpenConfigFile(const std::string& path) {
  std::wstring widePath = Wide(path);
  DWORD attributes = GetFileAttributesW(widePath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                  error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
    return MissingConfig(absent ? ConfigMissing::NoSuchFile : ConfigMissing::CannotRead, error);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return MissingConfig(ConfigMissing::NotRegularFile, 0);
  HANDLE file = CreateFileW(widePath.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return MissingConfig(ConfigMissing::CannotRead, GetLastError());
  // A device (NUL, CON, a serial port) or a pipe opens as well, but is no file.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return MissingConfig(ConfigMissing::NotRegularFile, 0);
  }
  std::string bytes;
  bool read = ReadWholeFile(file, bytes);
  DWORD error = GetLastError();
  CloseHandle(file);
  if (!read) return MissingConfig(ConfigMissing::CannotRead, error);
  OpenedConfig result;
  // The system's profile functions where real Windows reads the file right;
  // Ordovan's own reader for what it gets wrong: UTF-8, with or without its
  // mark (a mark on the line of the first section hides that section), and
  // UTF-16 in big-endian order.
  ProfileEncoding encoding = DetectProfileEncoding(bytes);
  switch (encoding) {
    case ProfileEncoding::Ansi:
    case ProfileEncoding::Utf16Le:
      result.reader = std::make_unique<WindowsProfileReader>(widePath, std::move(bytes), encoding);
      break;
    case ProfileEncoding::Utf8:
    case ProfileEncoding::Utf8WithMark:
    case ProfileEncoding::Utf16Be:
      result.reader = std::make_unique<PreparedProfileReader>(std::move(bytes));
      break;
  }
  return result;
}

// ---- Finding programs and documents ------------------------------------------------------

PathFacts LookAtPath(const std::string& path) {
  DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  return {(attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathType::Folder : PathType::File, true};
}

std::string FileHead(const std::string& path, std::size_t count) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string head(count, '\0');
  DWORD got = 0;
  if (!ReadFile(file, head.data(), static_cast<DWORD>(count), &got, nullptr)) got = 0;
  CloseHandle(file);
  head.resize(got);
  return head;
}

std::vector<std::string> ProgramSearchFolders() {
  std::vector<std::string> directories = {LocateProgram().directory};
  directories.push_back(SystemDirectory([](wchar_t* buffer, UINT size) {
    DWORD length = GetCurrentDirectoryW(size, buffer);
    return length < size ? static_cast<UINT>(length) : 0u;
  }));
  directories.push_back(SystemDirectory(GetSystemDirectoryW));
  std::string windows = SystemDirectory(GetWindowsDirectoryW);
  if (!windows.empty()) {
    directories.push_back(windows + "\\System");  // the 16-bit system directory
    directories.push_back(windows);
  }
  if (DWORD length = GetEnvironmentVariableW(L"PATH", nullptr, 0); length > 0) {
    std::vector<wchar_t> path(length);
    length = GetEnvironmentVariableW(L"PATH", path.data(), length);
    for (std::string& directory : SplitWindowsPath(Narrow(std::wstring_view(path.data(), length)))) {
      directories.push_back(std::move(directory));
    }
  }
  return directories;
}

std::string FullPath(const std::string& name) {
  std::wstring wide = Wide(name);
  DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return name;
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  return Narrow(std::wstring_view(full.data(), length));
}

bool SameFile(const std::string& a, const std::string& b) {
  // The same volume and file index: links and letter case set aside.
  auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE file = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    return known;
  };
  BY_HANDLE_FILE_INFORMATION first{}, second{};
  return identity(a, first) && identity(b, second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

LogonPlaces ReadLogonPlaces() {
  LogonPlaces places;
  for (const auto& [folder, name] : {std::pair{&kStartupFolder, "the Startup folder"},
                                     std::pair{&kCommonStartupFolder, "the all-users Startup folder"}}) {
    ReadStartupFolder(*folder, name, places);
  }
  ReadRunKey(HKEY_CURRENT_USER, "HKCU", places);
  ReadRunKey(HKEY_LOCAL_MACHINE, "HKLM", places);
  return places;
}


// ---- Changing what starts at logon ------------------------------------------------------

FileBytes ReadFileBytes(const std::string& path) {
  FileBytes result;
  std::wstring widePath = Wide(path);
  DWORD attributes = GetFileAttributesW(widePath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    result.reason = "not a regular file";
    return result;
  }
  HANDLE file = CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    result.missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    result.reason = SystemMessage(error);
    return result;
  }
  result.read = ReadWholeFile(file, result.bytes);
  if (!result.read) {
    result.reason = SystemMessage(GetLastError());
    result.bytes.clear();
  }
  CloseHandle(file);
  return result;
}

std::string ReplaceFileBytes(const std::string& path, const std::string& bytes) {
  std::wstring target = Wide(path);
  std::wstring temporary = target + Wide(".ordovan-" + std::to_string(GetCurrentProcessId()));
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return SystemMessage(GetLastError());
  DWORD written = 0;
  bool whole = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                 written == bytes.size());
  whole = whole && FlushFileBuffers(file);
  DWORD error = GetLastError();
  CloseHandle(file);
  if (whole && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return {};
  }
  if (whole) error = GetLastError();
  DeleteFileW(temporary.c_str());
  return SystemMessage(error);
}

std::string RemoveFile(const std::string& path) {
  return DeleteFileW(Wide(path).c_str()) ? std::string() : SystemMessage(GetLastError());
}

std::string MakeFolders(const std::string& path) {
  std::wstring wide = Wide(path);
  for (std::size_t at = wide.find_first_of(L"\\/", 3);; at = wide.find_first_of(L"\\/", at + 1)) {
    std::wstring part = wide.substr(0, at);
    if (!part.empty() && !CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return SystemMessage(GetLastError());
    }
    if (at == std::wstring::npos) break;
  }
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return SystemMessage(GetLastError());
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? std::string() : "not a folder";
}

std::optional<std::string> AnsiFileBytes(std::string_view text) {
  if (GetACP() == CP_UTF8) return std::string(text);
  std::wstring wide = Wide(text);
  if (wide.empty()) return std::string();
  BOOL lossy = FALSE;
  int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr,
                                   0, nullptr, &lossy);
  if (length <= 0 || lossy) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), bytes.data(), length,
                      nullptr, &lossy);
  if (lossy) return std::nullopt;
  return bytes;
}

namespace {

constexpr const wchar_t* kRunKeyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kApprovedPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved";

std::wstring ApprovedKey(StartupList list) {
  return std::wstring(kApprovedPath) + (list == StartupList::Run ? L"\\Run" : L"\\StartupFolder");
}

HKEY RootOf(bool allUsers) { return allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// A value of a key read whole: its type and bytes; false when it is not there.
bool ReadValue(HKEY root, const std::wstring& keyPath, const std::wstring& name, DWORD& type, std::string& bytes) {
  const RegistryCalls& registry = Registry();
  HKEY key = nullptr;
  if (!registry.Usable() || registry.open(root, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD size = 0;
  LSTATUS read = registry.query(key, name.c_str(), nullptr, &type, nullptr, &size);
  bytes.assign(size, '\0');
  if (read == ERROR_SUCCESS && size > 0) {
    read = registry.query(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size);
    bytes.resize(size);
  }
  registry.close(key);
  return read == ERROR_SUCCESS;
}

// Writes a value (type and bytes), or removes it when bytes is empty.
std::string WriteValue(HKEY root, const std::wstring& keyPath, const std::wstring& name, DWORD type,
                       const std::optional<std::string>& bytes) {
  const RegistryCalls& registry = Registry();
  if (!registry.Writable()) return "the registry functions are not available";
  HKEY key = nullptr;
  LSTATUS opened = bytes ? registry.create(root, keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
                         : registry.open(root, keyPath.c_str(), 0, KEY_SET_VALUE, &key);
  if (!bytes && opened == ERROR_FILE_NOT_FOUND) return {};  // no key, so no value to remove
  if (opened != ERROR_SUCCESS) return SystemMessage(static_cast<DWORD>(opened));
  LSTATUS done = bytes ? registry.set(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes->data()),
                                      static_cast<DWORD>(bytes->size()))
                       : registry.deleteValue(key, name.c_str());
  registry.close(key);
  if (!bytes && done == ERROR_FILE_NOT_FOUND) return {};
  return done == ERROR_SUCCESS ? std::string() : SystemMessage(static_cast<DWORD>(done));
}

}  // namespace

StartupSwitch ReadStartupSwitch(bool allUsers, StartupList list, const std::string& name) {
  StartupSwitch value;
  DWORD type = 0;
  value.present = ReadValue(RootOf(allUsers), ApprovedKey(list), Wide(name), type, value.bytes);
  value.binary = type == REG_BINARY;
  if (!value.present) value.bytes.clear();
  return value;
}

std::string WriteStartupSwitch(bool allUsers, StartupList list, const std::string& name,
                               const std::optional<std::string>& bytes) {
  return WriteValue(RootOf(allUsers), ApprovedKey(list), Wide(name), REG_BINARY, bytes);
}

bool MayWriteStartupSwitches(bool allUsers) {
  const RegistryCalls& registry = Registry();
  if (!registry.Writable()) return false;
  // The key where the values go when it is there, else the one it would be
  // made in; opening asks for the right and changes nothing.
  for (const std::wstring& path : {ApprovedKey(StartupList::Run), std::wstring(kApprovedPath),
                                   std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer")}) {
    HKEY key = nullptr;
    LSTATUS opened = registry.open(RootOf(allUsers), path.c_str(), 0, KEY_SET_VALUE | KEY_CREATE_SUB_KEY, &key);
    if (opened == ERROR_SUCCESS) {
      registry.close(key);
      return true;
    }
    if (opened != ERROR_FILE_NOT_FOUND) return false;
  }
  return false;
}

std::uint64_t SystemFileTime() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return static_cast<std::uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
}

std::string WriteUserRunValue(const std::string& name, const std::optional<std::string>& commandLine) {
  std::optional<std::string> bytes;
  if (commandLine) {
    std::wstring wide = Wide(*commandLine);
    bytes = std::string(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * sizeof(wchar_t));
  }
  return WriteValue(HKEY_CURRENT_USER, kRunKeyPath, Wide(name), REG_SZ, bytes);
}

std::optional<std::string> ReadUserRunValue(const std::string& name) {
  DWORD type = 0;
  std::string bytes;
  if (!ReadValue(HKEY_CURRENT_USER, kRunKeyPath, Wide(name), type, bytes)) return std::nullopt;
  return Narrow(RegistryText(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), type));
}

std::string UserAutostartFolder() {
  using GetKnownFolderCall = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
  using FreeCall = void(WINAPI*)(LPVOID);
  static const auto getKnownFolder = Function<GetKnownFolderCall>(L"shell32.dll", "SHGetKnownFolderPath");
  static const auto free = Function<FreeCall>(L"ole32.dll", "CoTaskMemFree");
  wchar_t* folder = nullptr;
  if (!getKnownFolder || FAILED(getKnownFolder(kStartupFolder, 0, nullptr, &folder))) return {};
  std::string path = Narrow(folder);
  if (free) free(folder);
  return path;
}

bool PathExists(const std::string& name) {
  return GetFileAttributesW(Wide(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// ---- Clock and locale ----------------------------------------------------------------------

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

// ---- Starting programs -------------------------------------------------------------------

StartResult StartAndWait(const StartRequest& start) {
  // CreateProcessW may write into the command line: it gets a copy of its own.
  std::wstring commandLine = Wide(CommandLine(start.name, start.parameters));
  const std::string& folder = start.folder;
  std::wstring wideFolder = Wide(folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : wideFolder.c_str(), &startup, &process)) {
    return {false, SystemMessage(GetLastError())};
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return {true, {}};
}

std::int64_t WatchInJob(HANDLE process);

StartResult ShellOpen(const StartRequest& start) {
  const std::string& folder = start.folder;
  // The shell starts in a folder that is not there all the same: a start
  // there fails, as CreateProcessW's does.
  std::wstring wideFolder = Wide(folder);
  if (!folder.empty()) {
    DWORD attributes = GetFileAttributesW(wideFolder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return {false, SystemMessage(ERROR_DIRECTORY)};
    }
  }
  // The shell and COM are loaded with the first shell start, not with the
  // program: a chain of waited programs, --help or --check never needs them.
  using CoInitializeExCall = HRESULT(WINAPI*)(LPVOID, DWORD);
  using ShellExecuteExWCall = BOOL(WINAPI*)(SHELLEXECUTEINFOW*);
  static const ShellExecuteExWCall shellExecute = [] {
    // Opening a document can go through shell extensions that need COM on
    // the calling thread; it is set up once, before the first start.
    if (HMODULE ole32 = LoadLibraryW(L"ole32.dll")) {
      auto coInitializeEx = reinterpret_cast<CoInitializeExCall>(
          reinterpret_cast<void*>(GetProcAddress(ole32, "CoInitializeEx")));
      if (coInitializeEx) coInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    }
    HMODULE shell32 = LoadLibraryW(L"shell32.dll");
    return shell32 ? reinterpret_cast<ShellExecuteExWCall>(
                         reinterpret_cast<void*>(GetProcAddress(shell32, "ShellExecuteExW")))
                   : nullptr;
  }();
  if (!shellExecute) return {false, SystemMessage(GetLastError())};
  int showCommand = SW_SHOWNORMAL;
  switch (start.show) {
    case ShowState::Hidden: showCommand = SW_HIDE; break;
    case ShowState::Shown: showCommand = SW_SHOW; break;
    case ShowState::Minimized: showCommand = SW_SHOWMINIMIZED; break;
    case ShowState::Maximized: showCommand = SW_SHOWMAXIMIZED; break;
    case ShowState::ShownNormally: showCommand = SW_SHOWNORMAL; break;
  }
  std::wstring file = Wide(start.name), parameters = Wide(start.parameters);
  SHELLEXECUTEINFOW request{};
  request.cbSize = sizeof request;
  // The started process, when there is one of its own, for Until=settled.
  request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
  request.lpVerb = L"open";
  request.lpFile = file.c_str();
  request.lpParameters = parameters.c_str();
  request.lpDirectory = folder.empty() ? nullptr : wideFolder.c_str();
  request.nShow = showCommand;
  if (!shellExecute(&request)) {
    DWORD error = GetLastError();
    // hInstApp holds the shell's own error code, 32 or less.
    INT_PTR code = reinterpret_cast<INT_PTR>(request.hInstApp);
    if (code == SE_ERR_NOASSOC || code == SE_ERR_ASSOCINCOMPLETE || error == ERROR_NO_ASSOCIATION) {
      return {false, "no program opens it"};
    }
    return {false, SystemMessage(error != 0 ? error : static_cast<DWORD>(code))};
  }
  StartResult result{true, {}, 0};
  if (request.hProcess != nullptr) {
    result.watch = WatchInJob(request.hProcess);
    CloseHandle(request.hProcess);
  }
  return result;
}

// A job object around a started process, so that the processor time of the
// process and of every process it starts in turn can be read as one. Jobs
// are kept for the whole run; nothing limits or ends the processes in them.
// Where the system will not put the process in a job (Wine), the process
// alone is watched.
struct WatchedStart {
  HANDLE job = nullptr;
  HANDLE process = nullptr;
};
std::vector<WatchedStart> watchedStarts;

std::int64_t WatchInJob(HANDLE process) {
  WatchedStart watched;
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job != nullptr && AssignProcessToJobObject(job, process)) {
    watched.job = job;
  } else {
    if (job != nullptr) CloseHandle(job);
    if (!DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &watched.process, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      return 0;
    }
  }
  watchedStarts.push_back(watched);
  return static_cast<std::int64_t>(watchedStarts.size());
}

ProgramUsage ReadProgramUsage(std::int64_t watch) {
  if (watch <= 0 || static_cast<std::size_t>(watch) > watchedStarts.size()) return {};
  const WatchedStart& watched = watchedStarts[static_cast<std::size_t>(watch - 1)];
  // Processor times come in units of 100 ns.
  if (watched.job != nullptr) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!QueryInformationJobObject(watched.job, JobObjectBasicAccountingInformation, &accounting,
                                   sizeof accounting, nullptr)) {
      return {};
    }
    auto units = static_cast<std::uint64_t>(accounting.TotalUserTime.QuadPart + accounting.TotalKernelTime.QuadPart);
    return {units / 10, accounting.ActiveProcesses > 0};
  }
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(watched.process, &created, &exited, &kernel, &user)) return {};
  auto units = (static_cast<std::uint64_t>(kernel.dwHighDateTime) << 32 | kernel.dwLowDateTime) +
               (static_cast<std::uint64_t>(user.dwHighDateTime) << 32 | user.dwLowDateTime);
  return {units / 10, WaitForSingleObject(watched.process, 0) == WAIT_TIMEOUT};
}

bool ProgramRunning(const std::string& programPath) {
  std::wstring wanted = Wide(FullPath(programPath));
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PSID user = CurrentUser();
  bool running = false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !running;
       more = Process32NextW(snapshot, &entry)) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (process == nullptr) continue;  // another user's, or a protected process
    wchar_t image[32768];
    DWORD length = 32768;
    if (QueryFullProcessImageNameW(process, 0, image, &length) &&
        CompareStringOrdinal(image, static_cast<int>(length), wanted.c_str(),
                             static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL) {
      running = user == nullptr || SameUser(process, user);
    }
    CloseHandle(process);
  }
  CloseHandle(snapshot);
  return running;
}

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  std::wstring wideName = Wide(name);
  DWORD length = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (length == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::vector<wchar_t> value(length);
  length = GetEnvironmentVariableW(wideName.c_str(), value.data(), length);
  return Narrow(std::wstring_view(value.data(), length));
}

std::uint64_t MonotonicMilliseconds() { return GetTickCount64(); }

namespace {

// Winsock, loaded with the first port condition.
struct SocketCalls {
  using StartupCall = int(WSAAPI*)(WORD, LPWSADATA);
  using GetAddrInfoCall = INT(WSAAPI*)(PCWSTR, PCWSTR, const ADDRINFOW*, PADDRINFOW*);
  using FreeAddrInfoCall = VOID(WSAAPI*)(PADDRINFOW);
  using SocketCall = SOCKET(WSAAPI*)(int, int, int);
  using IoctlCall = int(WSAAPI*)(SOCKET, long, u_long*);
  using ConnectCall = int(WSAAPI*)(SOCKET, const sockaddr*, int);
  using SelectCall = int(WSAAPI*)(int, fd_set*, fd_set*, fd_set*, const timeval*);
  using CloseCall = int(WSAAPI*)(SOCKET);
  StartupCall startup = Function<StartupCall>(L"ws2_32.dll", "WSAStartup");
  GetAddrInfoCall getAddrInfo = Function<GetAddrInfoCall>(L"ws2_32.dll", "GetAddrInfoW");
  FreeAddrInfoCall freeAddrInfo = Function<FreeAddrInfoCall>(L"ws2_32.dll", "FreeAddrInfoW");
  SocketCall openSocket = Function<SocketCall>(L"ws2_32.dll", "socket");
  IoctlCall ioctl = Function<IoctlCall>(L"ws2_32.dll", "ioctlsocket");
  ConnectCall connectTo = Function<ConnectCall>(L"ws2_32.dll", "connect");
  SelectCall selectOn = Function<SelectCall>(L"ws2_32.dll", "select");
  CloseCall closeSocket = Function<CloseCall>(L"ws2_32.dll", "closesocket");
  bool usable = false;
  SocketCalls() {
    WSADATA data{};
    usable = startup && getAddrInfo && freeAddrInfo && openSocket && ioctl && connectTo && selectOn &&
             closeSocket && startup(MAKEWORD(2, 2), &data) == 0;
  }
};

const SocketCalls& Sockets() {
  static const SocketCalls calls;
  return calls;
}

// A host's addresses, looked up once on a thread of its own: a resolver that
// answers slowly, or never, holds up no pause. A lookup that found nothing
// is made again at the next check. The thread and the table of lookups each
// hold a reference; the last to let go frees it. (System threads and locks:
// the C++ ones would bring a threads library into the program.)
struct HostLookup {
  SRWLOCK lock = SRWLOCK_INIT;
  LONG references = 2;
  bool done = false;
  std::wstring host, port;
  std::vector<sockaddr_storage> addresses;
  std::vector<int> lengths;
};

void Release(HostLookup* lookup) {
  if (InterlockedDecrement(&lookup->references) == 0) delete lookup;
}

DWORD WINAPI LookUpHost(LPVOID parameter) {
  auto* lookup = static_cast<HostLookup*>(parameter);
  const SocketCalls& sockets = Sockets();
  ADDRINFOW hints{};
  hints.ai_socktype = SOCK_STREAM;
  ADDRINFOW* found = nullptr;
  bool resolved = sockets.getAddrInfo(lookup->host.c_str(), lookup->port.c_str(), &hints, &found) == 0;
  AcquireSRWLockExclusive(&lookup->lock);
  for (ADDRINFOW* address = resolved ? found : nullptr; address != nullptr; address = address->ai_next) {
    sockaddr_storage storage{};
    std::memcpy(&storage, address->ai_addr, std::min<std::size_t>(address->ai_addrlen, sizeof storage));
    lookup->addresses.push_back(storage);
    lookup->lengths.push_back(static_cast<int>(address->ai_addrlen));
  }
  lookup->done = true;
  ReleaseSRWLockExclusive(&lookup->lock);
  if (found != nullptr) sockets.freeAddrInfo(found);
  Release(lookup);
  return 0;
}

// The addresses found so far; false while the lookup has no answer.
bool LookedUp(const std::string& host, int port, std::vector<sockaddr_storage>& addresses,
              std::vector<int>& lengths) {
  static std::map<std::string, HostLookup*> lookups;
  HostLookup*& lookup = lookups[host + " " + std::to_string(port)];
  if (lookup != nullptr) {
    AcquireSRWLockShared(&lookup->lock);
    bool done = lookup->done;
    addresses = lookup->addresses;
    lengths = lookup->lengths;
    ReleaseSRWLockShared(&lookup->lock);
    if (!done) return false;
    if (!addresses.empty()) return true;
    Release(lookup);  // found nothing: look again
  }
  lookup = new HostLookup;
  lookup->host = Wide(host);
  lookup->port = std::to_wstring(port);
  HANDLE thread = CreateThread(nullptr, 0, LookUpHost, lookup, 0, nullptr);
  if (thread == nullptr) {
    lookup->done = true;  // no thread to be had: this check finds nothing
    Release(lookup);
    return false;
  }
  CloseHandle(thread);
  return false;
}

}  // namespace

bool PortAccepts(const std::string& host, int port, std::uint32_t limitMilliseconds) {
  const SocketCalls& sockets = Sockets();
  if (!sockets.usable) return false;
  std::vector<sockaddr_storage> addresses;
  std::vector<int> lengths;
  if (!LookedUp(host, port, addresses, lengths)) return false;
  // Every address at once, each connection without blocking; a select set
  // holds at most FD_SETSIZE sockets.
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  std::vector<SOCKET> open;
  for (std::size_t i = 0; i < addresses.size() && open.size() < FD_SETSIZE; ++i) {
    SOCKET connection = sockets.openSocket(addresses[i].ss_family, SOCK_STREAM, IPPROTO_TCP);
    if (connection == INVALID_SOCKET) continue;
    u_long nonBlocking = 1;
    sockets.ioctl(connection, FIONBIO, &nonBlocking);
    sockets.connectTo(connection, reinterpret_cast<const sockaddr*>(&addresses[i]), lengths[i]);
    open.push_back(connection);
    FD_SET(connection, &writable);
    FD_SET(connection, &failed);
  }
  bool accepted = false;
  if (!open.empty()) {
    timeval limit{static_cast<long>(limitMilliseconds / 1000), static_cast<long>(limitMilliseconds % 1000) * 1000};
    // After select a set holds only the sockets that are ready in its way: a
    // connection that is writable was accepted (a refused one is "failed").
    accepted = sockets.selectOn(0, nullptr, &writable, &failed, &limit) > 0 && writable.fd_count > 0;
  }
  for (SOCKET connection : open) sockets.closeSocket(connection);
  return accepted;
}

bool NetworkUsable() {
  using AdaptersCall = ULONG(WINAPI*)(ULONG, ULONG, PVOID, PIP_ADAPTER_ADDRESSES, PULONG);
  static const auto adapters = Function<AdaptersCall>(L"iphlpapi.dll", "GetAdaptersAddresses");
  if (!adapters) return false;
  std::vector<BYTE> buffer(16384);
  ULONG size = static_cast<ULONG>(buffer.size());
  ULONG flags = GAA_FLAG_INCLUDE_GATEWAYS | GAA_FLAG_SKIP_DNS_SERVER | GAA_FLAG_SKIP_MULTICAST;
  ULONG result = adapters(AF_UNSPEC, flags, nullptr, reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.data()), &size);
  if (result == ERROR_BUFFER_OVERFLOW) {
    buffer.resize(size);
    result = adapters(AF_UNSPEC, flags, nullptr, reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.data()), &size);
  }
  if (result != NO_ERROR) return false;
  for (auto* adapter = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.data()); adapter != nullptr;
       adapter = adapter->Next) {
    if (adapter->OperStatus == IfOperStatusUp && adapter->IfType != IF_TYPE_SOFTWARE_LOOPBACK &&
        adapter->FirstUnicastAddress != nullptr && adapter->FirstGatewayAddress != nullptr) {
      return true;
    }
  }
  return false;
}

bool ProcessNamedRunning(const std::string& name) {
  std::wstring wanted = Wide(name);
  std::wstring withExe = wanted + L".exe";
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  bool running = false;
  PSID user = CurrentUser();
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !running;
       more = Process32NextW(snapshot, &entry)) {
    bool named = false;
    for (const std::wstring& candidate : {wanted, withExe}) {
      named = named || CompareStringOrdinal(entry.szExeFile, -1, candidate.c_str(), -1, TRUE) == CSTR_EQUAL;
    }
    if (!named) continue;
    // Only this user's processes count, as for Skip=running.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (process == nullptr) continue;  // another user's, or a protected process
    running = user == nullptr || SameUser(process, user);
    CloseHandle(process);
  }
  CloseHandle(snapshot);
  return running;
}

namespace {

// A text in capitals by the system's own case mapping for UTF-16, the same
// for every user's language, so that titles match without regard to case.
std::wstring CapitalsOf(std::wstring_view text) {
  if (text.empty()) return {};
  std::wstring capitals(text.size(), L'\0');
  int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), static_cast<int>(text.size()),
                             capitals.data(), static_cast<int>(capitals.size()), nullptr, nullptr, 0);
  if (length <= 0) return std::wstring(text);
  capitals.resize(static_cast<std::size_t>(length));
  return capitals;
}

}  // namespace

bool VisibleWindowTitled(const std::string& text) {
  using EnumCall = BOOL(WINAPI*)(WNDENUMPROC, LPARAM);
  using VisibleCall = BOOL(WINAPI*)(HWND);
  using TitleCall = int(WINAPI*)(HWND, LPWSTR, int);
  static const auto enumerate = Function<EnumCall>(L"user32.dll", "EnumWindows");
  static const auto visible = Function<VisibleCall>(L"user32.dll", "IsWindowVisible");
  static const auto title = Function<TitleCall>(L"user32.dll", "GetWindowTextW");
  if (!enumerate || !visible || !title) return false;
  // Ordovan's own console window never counts: its title names the running
  // entry, and with it whatever the condition looks for.
  struct Search {
    std::wstring text;
    HWND own;
    VisibleCall visible;
    TitleCall title;
    bool found = false;
  } search{CapitalsOf(Wide(text)), GetConsoleWindow(), visible, title};
  enumerate(
      [](HWND window, LPARAM data) -> BOOL {
        auto* wanted = reinterpret_cast<Search*>(data);
        if (window == wanted->own) return TRUE;
        wchar_t caption[1024];
        int length = wanted->visible(window) ? wanted->title(window, caption, 1024) : 0;
        if (length > 0 && CapitalsOf(std::wstring_view(caption, static_cast<std::size_t>(length)))
                                  .find(wanted->text) != std::wstring::npos) {
          wanted->found = true;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool NotificationAreaExists() {
  using FindCall = HWND(WINAPI*)(LPCWSTR, LPCWSTR);
  using FindChildCall = HWND(WINAPI*)(HWND, HWND, LPCWSTR, LPCWSTR);
  static const auto find = Function<FindCall>(L"user32.dll", "FindWindowW");
  static const auto findChild = Function<FindChildCall>(L"user32.dll", "FindWindowExW");
  if (!find || !findChild) return false;
  // The taskbar, and in it the notification area. Wine's desktop has the
  // taskbar window with the notification icons drawn in it, and no window
  // of that name inside: the taskbar alone counts there.
  HWND taskbar = find(L"Shell_TrayWnd", nullptr);
  if (taskbar == nullptr) return false;
  static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine || findChild(taskbar, nullptr, L"TrayNotifyWnd", nullptr) != nullptr;
}

bool ReadBusyCounters(BusyCounters& counters) {
  FILETIME idle{}, kernel{}, user{};
  if (!GetSystemTimes(&idle, &kernel, &user)) return false;
  auto value = [](const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  // Kernel time includes the idle time.
  counters.total = value(kernel) + value(user);
  counters.busy = counters.total - value(idle);
  counters.disks.clear();  // not without a library of its own
  return true;
}

void SleepMilliseconds(std::uint32_t milliseconds) { Sleep(milliseconds); }

void EndProcess(int status) { ExitProcess(static_cast<UINT>(status)); }

}  // namespace platform
