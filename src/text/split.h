// Splitting texts into their parts: the one place for lines, blank-separated
// fields, separated lists and unsigned decimals. Pure: no system calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines of a text, without their line ends (LF; a CR before it stays).
std::vector<std::string_view> Lines(std::string_view text);

// The fields of a line, separated by runs of blanks and tabs.
std::vector<std::string_view> Fields(std::string_view line);

// The parts of a list between separators, in order; empty parts are kept.
std::vector<std::string> SplitList(std::string_view list, char separator);

// The value of a run of decimal digits, or of hexadecimal ones; false for
// an empty text, any other character, or a value beyond 64 bits.
bool ParseUnsigned(std::string_view digits, std::uint64_t& value, int base = 10);
