// The value of From=, which ordovan --adopt writes into each entry it moves
// into the chain: the logon place the entry came from and, when switching it
// off there replaced something, what that was, so that ordovan --restore can
// put it back as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct FromValue {
  std::string place;                   // as --check names logon places
  std::optional<std::string> former;   // what the switch held before
};

// "PLACE", or "PLACE (was FORMER)".
std::string FromText(const FromValue& from);

// The parts of a From= value; a value without " (was ...)" at its end is a
// place alone.
FromValue ParseFrom(std::string_view text);

// Bytes as hexadecimal digits (a registry value's former bytes), and back;
// empty when the text is no even run of hexadecimal digits.
std::string HexOf(std::string_view bytes);
std::optional<std::string> BytesOfHex(std::string_view hex);
