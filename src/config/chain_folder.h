// Where the chain files are: beside the program when it is a portable copy
// (a folder the user unpacked), in the user's own folder when it is
// installed, so that a program in a folder the user cannot write, or one an
// upgrade replaces, still finds its chains.
#pragma once

#include <string>
#include <vector>

// The facts the choice is made from.
struct ChainFolderFacts {
  std::string programDirectory;  // with its closing separator
  bool chainBesideProgram = false;   // ordovan.ini is there
  std::string userFolder;            // the user's own, with its separator; empty when unknown
  std::vector<std::string> installFolders;  // where installers put programs, each with its separator
};

struct ChainFolder {
  std::string folder;    // with its closing separator
  bool installed = false;
  std::string example;   // installed: the example chain the package brings
};

// Installed means: no ordovan.ini beside the program, and the program in one
// of the folders installers put programs in (Windows: below one); then the
// chains are in the user's folder. Anything else is a portable copy, whose chains
// are beside the program.
ChainFolder ChooseChainFolder(const ChainFolderFacts& facts);

// The same for a program in programDirectory, with this system's facts:
// POSIX, installers put programs in /usr/bin and /usr/local/bin, and the
// user's folder is $XDG_CONFIG_HOME/ordovan/ (~/.config/ordovan/); the
// example is in ../share/ordovan/ordovan.ini. Windows, installers put
// programs under %LOCALAPPDATA%\Programs and %ProgramFiles%, and the user's
// folder is %APPDATA%\Ordovan\; the example is example.ini beside the
// program.
ChainFolder ChainFolderFor(const std::string& programDirectory);

// The chain folder of this program.
ChainFolder FindChainFolder();
