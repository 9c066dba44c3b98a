// The chain table: what the configuration file asks to start, slot by slot.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct ChainEntry {
  std::string Name;  // program or document; empty marks an unused slot
  std::string CmdS;  // its parameters
  std::string Size;  // the mode word: wait, hide, normal, min, max
  std::int32_t Time = 0;  // pause in seconds after the start
};

inline constexpr int kChainSlots = 11;

// Slot K (1 to 11) of the chain is ChainTable[K - 1], filled from section FileK.
// Written once by LoadConfig, only read afterwards.
extern std::array<ChainEntry, kChainSlots> ChainTable;

// What a mode word asks for. Other stands for every text that is none of the
// five words: such an entry is opened, shown normally.
enum class Mode { Wait, Hide, Normal, Min, Max, Other };

// The mode of a Size text. Words match byte for byte: "Wait" or "wait " is
// Other.
Mode ModeOf(std::string_view size);

// The word of a mode; empty for Other.
std::string_view ModeWord(Mode mode);
