// Runs a program on this process's console and then reads back what the
// console shows, with the console's own functions: the characters of every
// row and the window title. Windows only (run under Wine here, on a
// pseudo-terminal so that Wine makes a console of it).
//   console_probe OUTPUT CODEPAGE PROGRAM [ARGUMENTS...]
// CODEPAGE, when not 0, is made the console's output code page first.
// OUTPUT receives, in UTF-8: "acp: N", "title: TEXT", then one line per row
// of the screen buffer that is not blank, blanks at its end dropped. The exit
// status is the program's.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                   0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                      nullptr, nullptr);
  return out;
}

// One argument of a command line, quoted as the C runtime splits it.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring out = L"\"";
  for (wchar_t c : argument) {
    if (c == L'"') out += L'\\';
    out += c;
  }
  return out + L"\"";
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 4) {
    std::fputs("usage: console_probe OUTPUT CODEPAGE PROGRAM [ARGUMENTS...]\n", stderr);
    return 64;
  }
  UINT codePage = static_cast<UINT>(std::wcstoul(argv[2], nullptr, 10));
  if (codePage != 0) SetConsoleOutputCP(codePage);

  std::wstring commandLine;
  for (int i = 3; i < argc; ++i) commandLine += (i > 3 ? L" " : L"") + Quoted(argv[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "console_probe: cannot start the program (%lu)\n", GetLastError());
    return 65;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);

  std::string report = "acp: " + std::to_string(GetACP()) + "\n";
  wchar_t title[1024] = {};
  GetConsoleTitleW(title, 1024);
  report += "title: " + Utf8(title) + "\n";
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &info)) {
    std::fprintf(stderr, "console_probe: no console (%lu)\n", GetLastError());
    return 66;
  }
  for (SHORT y = 0; y < info.dwSize.Y; ++y) {
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console, row.data(), info.dwSize.X, COORD{0, y}, &read);
    row.resize(read);
    while (!row.empty() && row.back() == L' ') row.pop_back();
    if (!row.empty()) report += Utf8(row) + "\n";
  }
  HANDLE file = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
  CloseHandle(file);
  return static_cast<int>(status);
}
