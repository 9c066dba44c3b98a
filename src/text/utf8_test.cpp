/*
 * Checks IsUtf8 against well-formed and broken byte strings, including the multibyte flag. Also
 * checks AppendUtf8 on one code point of each encoded length.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(IsUtf8, TakesWellFormedTextOnly) {
  struct Case { std::string bytes; bool utf8; bool multibyte; };
  // An embedded NUL counts as a valid one-byte character.
  const Case cases[] = {
      {"", true, false},
      {"plain ASCII, even with \x7F", true, false},
      {std::string("a\0b", 3), true, false},
      {"J\xC3\xB6rg", true, true},                      // ö
      {"\xE2\x96\xA0", true, true},                     // U+25A0
      {"\xF0\x9F\x98\x80", true, true},                 // U+1F600
      {"\xF4\x8F\xBF\xBF", true, true},                 // U+10FFFF
      {"J\xF6rg", false, false},                        // Latin-1 ö
      {"\x93\xFA\x96\x7B", false, false},               // Shift-JIS
      {"\xC3", false, false},                           // cut short
      {"\xE2\x96", false, false},
      {"\x80", false, false},                           // a stray continuation byte
      {"\xC0\xAF", false, false},                       // overlong '/'
      {"\xE0\x80\xAF", false, false},
      {"\xED\xA0\x80", false, false},                   // a surrogate
      {"\xF4\x90\x80\x80", false, false},               // above U+10FFFF
      {"\xF5\x80\x80\x80", false, false},
      {"\xC3\x28", false, false},                       // no continuation
  };
  for (const Case& c : cases) {
    // Seeded with the opposite of the expected flag, so a function that never writes it fails.
    bool multibyte = !c.multibyte;
    EXPECT_EQ(IsUtf8(c.bytes, &multibyte), c.utf8) << ::testing::PrintToString(c.bytes);
    // Checked only for valid input, since a failing call leaves the flag untouched.
    if (c.utf8) {
      EXPECT_EQ(multibyte, c.multibyte) << ::testing::PrintToString(c.bytes);
    }
  }
}

TEST(AppendUtf8, WritesEachLength) {
  std::string out;
  // One code point for each length from one to four bytes.
  for (std::uint32_t code : {0x41u, 0xF6u, 0x25A0u, 0x1F600u}) AppendUtf8(out, code);
  EXPECT_EQ(out, "A\xC3\xB6\xE2\x96\xA0\xF0\x9F\x98\x80");
  // The encoder's output must pass the checker.
  EXPECT_TRUE(IsUtf8(out));
}

}  // namespace
