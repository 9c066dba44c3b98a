// The bullet that opens every progress line, as each kind of output takes
// it. Pure: the platform layer asks the system for the code page or the
// locale's character set and hands it in.
#pragma once

#include <string>
#include <string_view>

// Windows files and pipes, in the ANSI code page: the code page's own black
// square where it has one (932, 936, 949, 950, where the byte 0xFE is a lead
// byte), the byte 0xFE, a square in the OEM code pages, everywhere else.
// The blank after it included.
std::string AnsiBullet(unsigned codePage);

// POSIX: the UTF-8 square when the locale's character set is UTF-8, or when
// no locale variable is set at all (a service started without one); the
// ASCII '*' otherwise, which every 8-bit terminal shows as it is. The blank
// after it included. codeset is what nl_langinfo(CODESET) says.
std::string PosixBullet(bool localeVariableSet, std::string_view codeset);
