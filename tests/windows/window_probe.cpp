// Opens a visible top-level window with the given title for the given time,
// as a program that takes a while to show its main window would. Windows
// only (run under Wine here).
//   window_probe TITLE DELAY_MILLISECONDS SHOWN_MILLISECONDS

#include <windows.h>

#include <cstdlib>
#include <string>

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 4) return 64;
  Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
  HWND window = CreateWindowExW(0, L"STATIC", argv[1], WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return 65;
  ShowWindow(window, SW_SHOW);
  DWORD until = GetTickCount() + static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
  while (GetTickCount() < until) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(20);
  }
  DestroyWindow(window);
  return 0;
}
