// Makes or removes a shortcut in the user's Startup folder with the shell's
// own IShellLinkW, as Explorer makes one. Windows only (run under Wine here).
//   shortcut_probe NAME TARGET [ARGUMENTS [FOLDER [SHOW]]]
//                                            makes Startup\NAME.lnk, starting
//                                            in FOLDER with show command SHOW
//   shortcut_probe --remove NAME             removes it
// Prints the shortcut's full path.

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 3) {
    std::fputs("usage: shortcut_probe NAME TARGET [ARGUMENTS [FOLDER [SHOW]]] | --remove NAME\n", stderr);
    return 64;
  }
  bool remove = std::wstring(argv[1]) == L"--remove";
  wchar_t* folder = nullptr;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_Startup, KF_FLAG_CREATE, nullptr, &folder))) return 65;
  std::wstring path = std::wstring(folder) + L"\\" + argv[remove ? 2 : 1] + L".lnk";
  CoTaskMemFree(folder);
  if (remove) return DeleteFileW(path.c_str()) ? 0 : 66;

  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return 67;
  }
  link->SetPath(argv[2]);
  if (argc > 3) link->SetArguments(argv[3]);
  if (argc > 4) link->SetWorkingDirectory(argv[4]);
  if (argc > 5) link->SetShowCmd(_wtoi(argv[5]));
  IPersistFile* file = nullptr;
  HRESULT saved = E_FAIL;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    saved = file->Save(path.c_str(), TRUE);
    file->Release();
  }
  link->Release();
  if (FAILED(saved)) return 68;
  int length = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, text.data(), length, nullptr, nullptr);
  std::printf("%s\n", text.c_str());
  return 0;
}
