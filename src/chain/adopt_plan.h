// What ordovan --adopt would do with each program that starts at logon on
// its own: the slot it gets and the values written there, or why it is left
// where it is. Decided without changing anything, so that --check can show
// it as well.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/chain_entry.h"
#include "platform/platform.h"

struct AdoptedStart {
  platform::LogonStart start;
  int slot = 0;
  std::vector<std::pair<ChainKey, std::string>> values;  // in the order they are written
  std::string Value(ChainKey key) const;
};

struct LeftAlone {
  std::string place;
  std::string why;
};

struct AdoptPlan {
  std::vector<AdoptedStart> adopted;
  std::vector<LeftAlone> leftAlone;
  // The sections to append (UTF-8, '\n' line ends), each beginning with an
  // empty line; empty when nothing is adopted.
  std::string sectionsText;
};

// The values an adopted entry gets besides its program: shown normally, not
// started twice, the next one started once the machine has calmed down.
inline constexpr const char* kAdoptedSize = "normal";
inline constexpr const char* kAdoptedUntil = "idle";
inline constexpr const char* kAdoptedTime = "30";

// chain: the file's chain, or none for a file that does not exist yet;
// encoding: how the file is written (a new file's is chosen once its text is
// known). The starts are taken in this order: Windows, the user's Run values
// in the key's order, the user's Startup folder by name, then the all-users
// ones; POSIX, the autostart files by file name, the user's folder first.
AdoptPlan PlanAdoption(const std::optional<Chain>& chain, std::optional<ProfileEncoding> encoding,
                       const platform::LogonPlaces& places);

// The text of an appended section: an empty line, the header, the keys.
std::string AdoptedSectionText(int slot, const std::vector<std::pair<ChainKey, std::string>>& values);

// The first lines of a chain file that ordovan --adopt makes; ordovan
// --restore removes a file that holds nothing else.
inline constexpr const char* kAdoptedFileHeader =
    "; Made by ordovan --adopt from the programs that started at logon on their own.\n"
    "; ordovan --restore puts them back and removes this file.\n";

// The comment line after the adopted sections that records the logon start
// that ordovan --adopt added for the chain, for ordovan --restore to remove.
inline constexpr const char* kAddedLogonStartNote = "; ordovan --adopt added the logon start: ";
