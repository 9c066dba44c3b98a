/*
 * Maps a Size text to a Mode by its index in one word table, and back; the words must keep the
 * order of Mode's first five values.
 */
#include "config/chain_entry.h"

namespace {

constexpr std::string_view kModeWords[] = {"wait", "hide", "normal", "min", "max"};

}  // namespace

Mode ModeOf(std::string_view size) {
  for (std::size_t i = 0; i < std::size(kModeWords); ++i) {
    if (size == kModeWords[i]) return static_cast<Mode>(i);
  }
  return Mode::Other;
}

std::string_view ModeWord(Mode mode) {
  auto index = static_cast<std::size_t>(mode);
  return index < std::size(kModeWords) ? kModeWords[index] : std::string_view();
}
