// Starts a program with its standard output redirected to a file, on this
// console, sends every process of the console an interrupt (Ctrl-C) after a
// while, which this probe itself shrugs off, and waits for the program's end. Windows only (run
// under Wine here, on a pseudo-terminal so that there is a console).
//   interrupt_probe OUTPUT MILLISECONDS PROGRAM [ARGUMENTS...]
// The exit status is the program's.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The probe outlives the interrupt; its handler is not inherited.
BOOL WINAPI Shrug(DWORD) { return TRUE; }

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 4) {
    std::fputs("usage: interrupt_probe OUTPUT MILLISECONDS PROGRAM [ARGUMENTS...]\n", stderr);
    return 64;
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileW(argv[1], GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) return 65;
  std::wstring commandLine;
  for (int i = 3; i < argc; ++i) commandLine += (i > 3 ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = output;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  SetConsoleCtrlHandler(Shrug, TRUE);
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 66;
  }
  CloseHandle(output);
  Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
    std::fprintf(stderr, "interrupt_probe: the event was not sent (%lu)\n", GetLastError());
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
