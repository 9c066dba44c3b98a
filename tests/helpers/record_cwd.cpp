// Test helper: appends its current directory, as a line, to the file named by
// its first argument (in UTF-8 on Windows).
//   record_cwd FILE

#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  std::u8string here = std::filesystem::current_path().u8string();
  std::ofstream(argv[1], std::ios::app | std::ios::binary)
      << std::string(here.begin(), here.end()) << "\n";
  return 0;
}
