// Reads values from the text of an INI file the way the Windows profile
// functions do, for platforms that do not have them. Pure: no system calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/ascii.h"

// One section of a prepared file: its name as written (blanks around it
// dropped, cut at a NUL byte) and where its lines lie in the text.
struct ProfileSection {
  std::string name;
  std::size_t begin = 0;  // just after the header line
  std::size_t end = 0;    // at the next header, or the end of the text
  int line = 0;           // the header's line in the file, from 1
};

// An INI file made ready for many reads: the text in the reader's encoding
// and its sections, found once.
struct PreparedProfile {
  std::string text;
  std::vector<ProfileSection> sections;  // in file order, repeats included
};

// Takes a file's bytes exactly as they are on disk. A UTF-8 byte-order mark is
// dropped; a file that starts with FF FE or FE FF is UTF-16 (little- or
// big-endian) and is decoded into UTF-8, with U+FFFD for an unpaired
// surrogate; any other file is read byte for byte.
PreparedProfile PrepareProfile(std::string fileBytes);

// What a chain file's bytes are, decided the same way on every system: a
// byte-order mark says UTF-16 (either order) or UTF-8; without one, bytes
// that are well-formed UTF-8 with at least one character of more than one
// byte are UTF-8; anything else is ANSI (the system's ANSI code page on
// Windows, the bytes as they are on POSIX). ANSI bytes that happen to be
// well-formed UTF-8 are taken for UTF-8.
enum class ProfileEncoding { Ansi, Utf8, Utf8WithMark, Utf16Le, Utf16Be };
ProfileEncoding DetectProfileEncoding(std::string_view fileBytes);

// The value of key in section, or the empty text when either is missing.
// Section and key names match without regard to ASCII letter case; blanks
// around names and values are dropped; a name or value ends at a NUL byte;
// one pair of matching quotation marks around a value is removed; the first
// matching section and, within it, the first matching key count. At most
// 2047 bytes are returned.
std::string ProfileValue(const PreparedProfile& profile, std::string_view section,
                         std::string_view key);

// The same, straight from a file's bytes as they are on disk.
std::string ProfileValue(std::string_view fileBytes, std::string_view section,
                         std::string_view key);

// One line of a section of an INI file, as the profile functions list it:
// the key and the value after '=' as written (quotation marks and length
// kept), or a key alone for a line without '='.
struct ProfileLine {
  std::string key;
  std::string value;
  bool hasEquals = false;
  int line = 0;  // its line in the file, from 1 (CR LF, LF and CR each end one)
};

// The names of the sections, in file order, repeats included; a section with
// an empty name is not listed.
std::vector<std::string> ProfileSectionNames(const PreparedProfile& profile);

// The lines of the first section of that name (matched as ProfileValue
// matches it), without blank lines and comment lines (';' first): the key
// and the value after the first '=', blanks around both dropped and both cut
// at a NUL byte, quotation marks and length kept as written.
std::vector<ProfileLine> ProfileSectionLines(const PreparedProfile& profile,
                                             std::string_view section);

// A configuration file opened for reading: the values of its keys, as the
// profile functions give them, and its text for a listing. Each system has
// its own; PreparedProfileReader reads a file's text that is held whole.
class ProfileReader {
 public:
  virtual ~ProfileReader() = default;
  // One value by the rules of ProfileValue: at most 2047 bytes, the empty text
  // when the section or the key is missing.
  virtual std::string Value(const std::string& section, const std::string& key) const = 0;
  // The file's text as the program reads it (UTF-8, or the bytes of an ANSI
  // file on POSIX), for PrepareProfile and the listing of its sections.
  virtual std::string Text() const = 0;
};

class PreparedProfileReader : public ProfileReader {
 public:
  explicit PreparedProfileReader(std::string fileBytes)
      : profile_(PrepareProfile(std::move(fileBytes))) {}
  std::string Value(const std::string& section, const std::string& key) const override {
    return ProfileValue(profile_, section, key);
  }
  std::string Text() const override { return profile_.text; }

 private:
  PreparedProfile profile_;
};
