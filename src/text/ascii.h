// Small byte-text helpers shared by the readers and the checks. Only ASCII
// letters fold; every other byte is itself, whatever the code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest value a profile read gives: 2047 bytes, the rest is cut.
inline constexpr std::size_t kMaxProfileValue = 2047;

inline char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiLowered(std::string_view text);

// Equal once ASCII letter case is set aside, as section and key names match.
bool SameAsciiName(std::string_view a, std::string_view b);

// The text without the blanks, tabs and carriage returns around it.
std::string_view TrimBlanks(std::string_view text);

// The text without one pair of matching quotation marks (" or ') around it.
std::string_view Unquote(std::string_view value);
