/*
 * Checks ChooseChainFolder on fixed facts for the build's platform. The cases are an installed
 * program, the same with a chain beside it, an unpacked copy, a folder that only shares text with
 * an install folder, and no known user folder.
 */
#include "config/chain_folder.h"

#include <gtest/gtest.h>

#include "text/command_line.h"

namespace {

// A portable copy keeps its chains beside it; an installed program (no chain
// beside it, in a folder installers use) reads them from the user's folder.
TEST(ChainFolder, BesideAPortableCopyInTheUsersFolderWhenInstalled) {
  struct Case { const char* name; ChainFolderFacts facts; ChainFolder expected; };
  const std::string user = kWindowsBuild ? "C:\\Users\\me\\AppData\\Roaming\\Ordovan\\" : "/home/me/.config/ordovan/";
  const std::vector<std::string> installs =
      kWindowsBuild ? std::vector<std::string>{"C:\\Users\\me\\AppData\\Local\\Programs", "C:\\Program Files"}
                    : std::vector<std::string>{"/usr/bin/", "/usr/local/bin/"};
  // Lower case on Windows while the install folders are mixed case, so the installed case passes
  // only if case is ignored; the expected example keeps this spelling because it is built from the
  // program's directory.
  const std::string installed = kWindowsBuild ? "c:\\users\\me\\appdata\\local\\programs\\Ordovan\\" : "/usr/bin/";
  const std::string example = kWindowsBuild ? installed + "example.ini" : "/usr/share/ordovan/ordovan.ini";
  const std::string unpacked = kWindowsBuild ? "C:\\Tools\\Ordovan\\" : "/home/me/ordovan/";
  // On Windows this shares text with an install folder without lying in it; on POSIX it lies below
  // /usr/bin/, where only an exact folder counts.
  const std::string below = kWindowsBuild ? "C:\\Program FilesX\\Ordovan\\" : "/usr/bin/sub/";
  const Case cases[] = {
      {"installed", {installed, false, user, installs}, {user, true, example}},
      {"installed, but a chain beside it", {installed, true, user, installs}, {installed, false, {}}},
      {"unpacked", {unpacked, false, user, installs}, {unpacked, false, {}}},
      {"a folder that only starts like one", {below, false, user, installs}, {below, false, {}}},
      {"no user folder known", {installed, false, "", installs}, {installed, false, {}}},
  };
  for (const Case& c : cases) {
    ChainFolder got = ChooseChainFolder(c.facts);
    EXPECT_EQ(got.folder, c.expected.folder) << c.name;
    EXPECT_EQ(got.installed, c.expected.installed) << c.name;
    EXPECT_EQ(got.example, c.expected.example) << c.name;
  }
  if (!kWindowsBuild) {
    EXPECT_EQ(ChooseChainFolder({"/usr/local/bin/", false, user, installs}).example,
              "/usr/local/share/ordovan/ordovan.ini");
  }
}

}  // namespace
