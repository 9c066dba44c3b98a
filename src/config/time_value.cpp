/*
 * Reads pause lengths. Leading blanks are skipped, then comes either hexadecimal after "$", "x",
 * "X", "0x" or "0X", or decimal with an optional sign; both must fit 32 bits. IsTimeValue holds
 * the rules. ParseTimeValue turns any failure into 0. IsOutOfRangeNumber runs IsTimeValue first,
 * and only on failure checks whether the text has a number's shape.
 */
#include "config/time_value.h"

#include "text/split.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHex(std::string_view digits, std::int32_t& value) {
  std::uint64_t total = 0;
  if (!ParseUnsigned(digits, total, 16) || total > 0xFFFFFFFFu) return false;
  // Going through uint32 gives two's complement: 0x80000000 becomes -2147483648 and 0xFFFFFFFF
  // becomes -1.
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(total));
  return true;
}

bool ParseDecimal(std::string_view text, std::int32_t& value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // The negative side reaches one further, down to -2147483648.
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  std::uint64_t total = 0;
  if (!ParseUnsigned(text, total) || total > limit) return false;
  // The value is negated in 64 bits because 2147483648 does not fit int32.
  value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(total))
                   : static_cast<std::int32_t>(total);
  return true;
}

}  // namespace

bool IsTimeValue(std::string_view text, std::int32_t& value) {
  while (!text.empty() && text[0] == ' ') text.remove_prefix(1);
  value = 0;
  // Hex prefixes take no sign: "-$10" falls through to decimal and fails there.
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
    return ParseHex(text.substr(1), value);
  }
  if (text.starts_with("0x") || text.starts_with("0X")) return ParseHex(text.substr(2), value);
  return ParseDecimal(text, value);
}

std::int32_t ParseTimeValue(std::string_view text) {
  std::int32_t value = 0;
  return IsTimeValue(text, value) ? value : 0;
}

bool IsOutOfRangeNumber(std::string_view text) {
  std::int32_t value = 0;
  if (IsTimeValue(text, value)) return false;
  while (!text.empty() && text[0] == ' ') text.remove_prefix(1);
  auto all = [](std::string_view digits, bool hex) {
    if (digits.empty()) return false;
    for (char c : digits) {
      if (hex ? HexDigit(c) < 0 : (c < '0' || c > '9')) return false;
    }
    return true;
  };
  // The same prefixes as IsTimeValue, with digits of the right kind and any count.
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) return all(text.substr(1), true);
  if (text.starts_with("0x") || text.starts_with("0X")) return all(text.substr(2), true);
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  return all(text, false);
}
