/*
 * Chooses between a portable chain folder beside the program and the user's folder for an
 * installed program. The facts come from environment variables and the file system. Install
 * folders are compared with the program's directory in a form that ends in a separator.
 */
#include "config/chain_folder.h"

#include "config/load_config.h"
#include "platform/platform.h"
#include "text/ascii.h"
#include "text/command_line.h"
#include "text/logon_entry.h"

namespace {

std::string Variable(const char* name) { return platform::EnvironmentVariable(name).value_or(""); }

// A folder as a prefix to compare with: its separator at the end, and on
// Windows in lower case.
std::string Comparable(std::string folder) {
  const char separator = kWindowsBuild ? '\\' : '/';
  if (!folder.empty() && folder.back() != separator && !(kWindowsBuild && folder.back() == '/')) folder += separator;
  return kWindowsBuild ? AsciiLowered(folder) : folder;
}

}  // namespace

ChainFolder ChooseChainFolder(const ChainFolderFacts& facts) {
  ChainFolder portable{facts.programDirectory, false, {}};
  // A chain beside the program, or no known user folder, keeps the copy portable even inside an
  // install folder.
  if (facts.chainBesideProgram || facts.userFolder.empty()) return portable;
  const std::string program = Comparable(facts.programDirectory);
  for (const std::string& install : facts.installFolders) {
    // Windows installs a program in a folder of its own below the folder.
    bool inIt = kWindowsBuild ? program.starts_with(Comparable(install)) : program == Comparable(install);
    // An unset variable gives an empty folder, which every path starts with, so it is skipped.
    if (install.empty() || !inIt) continue;
    ChainFolder installed{facts.userFolder, true, {}};
    if (kWindowsBuild) {
      installed.example = facts.programDirectory + "example.ini";
    } else {
      // PREFIX/bin/ -> PREFIX/share/ordovan/ordovan.ini
      std::string prefix = facts.programDirectory.substr(0, facts.programDirectory.size() - 1);
      // "/usr/bin/" loses its closing '/' to give "/usr/bin", then keeps up to and including the
      // last '/': "/usr/", so the example is /usr/share/ordovan/ordovan.ini.
      prefix = prefix.substr(0, prefix.rfind('/') + 1);
      installed.example = prefix + "share/ordovan/" + kDefaultConfigName;
    }
    return installed;
  }
  return portable;
}

ChainFolder ChainFolderFor(const std::string& programDirectory) {
  ChainFolderFacts facts;
  facts.programDirectory = programDirectory;
  facts.chainBesideProgram =
      platform::LookAtPath(programDirectory + kDefaultConfigName).type != platform::PathType::Missing;
  if (kWindowsBuild) {
    if (std::string appData = Variable("APPDATA"); !appData.empty()) facts.userFolder = appData + "\\Ordovan\\";
    if (std::string local = Variable("LOCALAPPDATA"); !local.empty()) facts.installFolders.push_back(local + "\\Programs");
    facts.installFolders.push_back(Variable("ProgramFiles"));
    facts.installFolders.push_back(Variable("ProgramFiles(x86)"));
  } else {
    std::string home = Variable("HOME"), configHome = Variable("XDG_CONFIG_HOME");
    if (!home.empty() || !configHome.empty()) facts.userFolder = UserConfigFolder(home, configHome) + "/ordovan/";
    facts.installFolders = {"/usr/bin/", "/usr/local/bin/"};
  }
  return ChooseChainFolder(facts);
}

ChainFolder FindChainFolder() { return ChainFolderFor(platform::LocateProgram().directory); }
