// Reading the chain table from the configuration file.
#pragma once

#include <string>

#include "config/chain_entry.h"
#include "platform/platform.h"

// The configuration file name used when no argument is given.
inline constexpr const char* kDefaultConfigName = "ordovan.ini";

// The configuration file's path: an absolute argument as it stands, any other
// argument appended directly to the program's directory, the default name
// there when there is none.
std::string ConfigPath(const std::string& programDirectory, const std::string& argument);

// Writes the missing-file lines (an empty line, "Configuration file not
// specified or not found!", and the path tried with the reason) and ends the
// program with exit status 2.
[[noreturn]] void ReportMissingConfig(const std::string& path,
                                      const platform::OpenedConfig& config);

// Fills ChainTable from the configuration file. When the file is missing it
// writes the missing-file lines and ends the program with exit status 2.
void LoadConfig();

// Empties every slot again.
void ReleaseChainTable();
