// UTF-8 checks and the one code-point encoder that the readers share. Pure:
// no system calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Whether bytes are well-formed UTF-8: no stray continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF. multibyte, when
// given, tells whether any character takes more than one byte.
bool IsUtf8(std::string_view bytes, bool* multibyte = nullptr);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void AppendUtf8(std::string& out, std::uint32_t code);
