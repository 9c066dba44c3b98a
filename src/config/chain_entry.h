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
  // Optional keys; a file without them runs as it always has.
  std::string Dir = {};     // the folder to start the entry in
  std::string Expand = {};  // "yes": environment variables in Name, CmdS and Dir
  std::string Skip = {};    // "running": not started when it already runs
  std::string Until = {};   // a condition that ends the pause early
};

// The one value of Expand and of Skip that does something; they compare byte
// for byte, as mode words do.
inline constexpr std::string_view kExpandYes = "yes";
inline constexpr std::string_view kSkipRunning = "running";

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
