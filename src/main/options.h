// The few options Ordovan takes, and the fixed texts it prints: banner,
// notice, usage and version. Only these exact words, as the first
// argument, are options; any other first argument names the configuration
// file, as it always has.
#pragma once

#include <string_view>

enum class Command {
  Run,      // run the chain
  Help,     // --help, -h, and /? on Windows
  Version,  // --version, -V
  Check,    // --check [CONFIG]: say what the chain will do, run nothing
  Adopt,    // --adopt [CONFIG]: move the programs started at logon into the chain
  Restore,  // --restore [CONFIG]: put them back
};

// The two lines printed at the start of every run.
std::string_view BannerLine();
std::string_view NoticeLine();

// What the first argument asks for.
Command CommandOf(std::string_view firstArgument);

// Whether a configuration file name that was not found looks like an option
// that was mistyped: it begins with '-' (or '/' on Windows, not a path).
bool LooksLikeAnOption(std::string_view argument);

// "Options are --adopt, --check, ...": said after the missing-file
// lines for such a name.
std::string_view OptionsLine();

// The usage text and the version, through the normal output channel.
void PrintHelp();
void PrintVersion();
