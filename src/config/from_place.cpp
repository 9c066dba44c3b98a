/*
 * Joins a logon place and its optional former switch value into one From text and splits it back.
 * It also turns raw bytes into hex digits and back, so a former value can be stored as text.
 */
#include "config/from_place.h"

namespace {
constexpr std::string_view kWas = " (was ";
}  // namespace

std::string FromText(const FromValue& from) {
  return from.former ? from.place + std::string(kWas) + *from.former + ")" : from.place;
}

FromValue ParseFrom(std::string_view text) {
  // The last " (was " is the split, and only when the text ends in ')': "Run: Tool (x64)" has none
  // and stays a place alone.
  std::size_t was = text.rfind(kWas);
  if (was == std::string_view::npos || !text.ends_with(')')) return {std::string(text), std::nullopt};
  std::string_view former = text.substr(was + kWas.size());
  former.remove_suffix(1);
  return {std::string(text.substr(0, was)), std::string(former)};
}

std::string HexOf(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (char byte : bytes) {
    auto value = static_cast<unsigned char>(byte);
    hex += kDigits[value >> 4];
    hex += kDigits[value & 15];
  }
  return hex;
}

std::optional<std::string> BytesOfHex(std::string_view hex) {
  auto digit = [](char c) {
    // Digits of either case are read, while HexOf writes upper case, so byte 0xFF becomes "FF".
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}
