// The keys of a chain section, one row each. Reading a chain, --check's list
// of known keys and the usage text are all made from this table: a new key is
// a new row here plus the code that gives it its meaning.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

enum class ChainKey { Name, CmdS, Size, Time, Dir, Expand, Skip, Until, From };

struct ChainKeyRow {
  ChainKey key;
  std::string_view name;      // as the file spells it; matched without regard to case
  std::string_view fallback;  // the value a run takes when the key is missing
  bool optional;              // a newer key: a file without it runs as before
  // Its lines in the usage text; a '\n' starts another line under the first.
  std::string_view meaning;
};

inline constexpr std::size_t kChainKeyCount = 9;
extern const std::array<ChainKeyRow, kChainKeyCount> kChainKeys;

inline const ChainKeyRow& RowOf(ChainKey key) { return kChainKeys[static_cast<std::size_t>(key)]; }

// The row of a key name as a file may write it (any letter case); null when
// it is no key of a chain section.
const ChainKeyRow* FindChainKey(std::string_view name);

// "Name, CmdS, Size, ...": every key, in table order.
std::string ChainKeyList();
