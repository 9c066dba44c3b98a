// Test helper: appends its arguments, one per line, to the file named by its
// first argument, then exits with the status given by the second (0 if none).
// On Windows the arguments are those of the UTF-16 command line, written in
// UTF-8, so that every character the program was given shows.
//   record_args FILE [STATUS [ARGUMENTS...]]

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>

// The arguments as the system gave them, in UTF-8.
std::vector<std::string> Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    int length = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), length, nullptr, nullptr);
    arguments.push_back(text);
  }
  return arguments;
}
#else
std::vector<std::string> Arguments(int argc, char** argv) { return {argv, argv + argc}; }
#endif

int main(int argc, char** argv) {
  std::vector<std::string> arguments = Arguments(argc, argv);
  if (arguments.size() < 2) return 64;
#ifdef _WIN32
  std::ofstream out(std::filesystem::path(std::u8string(arguments[1].begin(), arguments[1].end())),
                    std::ios::app | std::ios::binary);
#else
  std::ofstream out(arguments[1], std::ios::app | std::ios::binary);
#endif
  out << "start\n";
  for (std::size_t i = 2; i < arguments.size(); ++i) out << "arg:" << arguments[i] << "\n";
  out << "end\n";
  return arguments.size() > 2 ? std::atoi(arguments[2].c_str()) : 0;
}
