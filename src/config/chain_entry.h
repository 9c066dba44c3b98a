// The chain: what the configuration file asks to start, slot by slot, read
// once and worked out once, for a run and for --check alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/chain_keys.h"
#include "text/ini_reader.h"
#include "text/ready_condition.h"

inline constexpr int kChainSlots = 11;

// What a mode word asks for. Other stands for every text that is none of the
// five words: such an entry is opened, shown normally.
enum class Mode { Wait, Hide, Normal, Min, Max, Other };

// The mode of a Size text. Words match byte for byte: "Wait" or "wait " is
// Other.
Mode ModeOf(std::string_view size);

// The word of a mode; empty for Other.
std::string_view ModeWord(Mode mode);

// The one value of Expand and of Skip that does something; they compare byte
// for byte, as mode words do.
inline constexpr std::string_view kExpandYes = "yes";
inline constexpr std::string_view kSkipRunning = "running";

// One key's value as the reader gives it, and the line of the file it stands
// on (0 when the section has no such key).
struct KeyValue {
  std::string text;
  int line = 0;
};

struct ChainEntry {
  int number = 0;       // 1 to 11, from section FileN
  int sectionLine = 0;  // the section's header line; 0 when there is none
  std::array<KeyValue, kChainKeyCount> values;
  std::string writtenCmdS;  // CmdS as written, quotation marks kept

  // What the values mean, worked out when the chain is read.
  Mode mode = Mode::Other;
  std::int32_t pause = 0;    // Time; 0 for a text that is no number
  bool expand = false;       // Expand=yes
  bool skipRunning = false;  // Skip=running
  // Name, CmdS, Dir and Until as a start has them: variables expanded under
  // Expand=yes, Dir as a full path (relative to the program's directory).
  std::string name, cmdS, dir, untilText;
  // POSIX: the arguments a program gets, split from CmdS as written, then
  // each expanded under Expand=yes, so that a value never adds or removes one.
  std::vector<std::string> arguments;
  ParsedCondition until;             // when untilText is not empty
  std::string untilPath;             // file:, made full as Dir is
  std::vector<std::string> unset;    // variables named but not set

  const std::string& Value(ChainKey key) const { return values[static_cast<std::size_t>(key)].text; }
  int Line(ChainKey key) const { return values[static_cast<std::size_t>(key)].line; }
  std::string Section() const { return "File" + std::to_string(number); }
  // A slot with a Name starts something; one with only an Until is a gate
  // that waits; any other is skipped.
  bool Starts() const { return !Value(ChainKey::Name).empty(); }
  bool IsGate() const { return !Starts() && !Value(ChainKey::Until).empty(); }
};

// The whole chain: the eleven slots in order, and the file's text as read,
// which --check lists.
struct Chain {
  std::array<ChainEntry, kChainSlots> slots;
  PreparedProfile text;
};
