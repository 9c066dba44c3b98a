// Finding the configuration file and reading the chain from it.
#pragma once

#include <optional>
#include <string>

#include "config/chain_entry.h"
#include "platform/platform.h"

// The configuration file name used when no argument is given.
inline constexpr const char* kDefaultConfigName = "ordovan.ini";

// The configuration file's path: an absolute argument as it stands, any other
// argument appended directly to the program's directory, the default name
// there when there is none.
std::string ConfigPath(const std::string& programDirectory, const std::string& argument);

// The chain file looked for, and either its chain or why it is missing.
struct LoadedConfig {
  std::string path;
  std::optional<Chain> chain;               // empty when the file is missing
  platform::ConfigMissing missing = platform::ConfigMissing::NoSuchFile;
  std::string systemReason;                 // the system's words, when it gave some
};

// Finds the configuration file that the argument names and reads its chain.
// The file is read once and closed again before this returns.
LoadedConfig LoadConfig(const std::string& argument, const std::string& programDirectory);

// Why a configuration file is missing, in a few words ("no such file", ...).
std::string MissingReason(const LoadedConfig& config);
