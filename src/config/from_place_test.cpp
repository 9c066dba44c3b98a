/*
 * Checks that From texts split back into the same place and former value. It also checks that hex
 * encoding of bytes round-trips and that odd-length or non-hex input is rejected.
 */
#include "config/from_place.h"

#include <gtest/gtest.h>

namespace {

TEST(FromValue, PlaceAndFormerStateComeBackApart) {
  const FromValue cases[] = {
      {"/home/me/.config/autostart/foo.desktop", std::nullopt},
      {"/home/me/.config/autostart/foo (1).desktop", "Hidden = false"},
      {"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run: Tool (x64)", "020000000000000000000000"},
      {"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run: Tool (x64)", std::nullopt},
  };
  for (const FromValue& from : cases) {
    FromValue back = ParseFrom(FromText(from));
    EXPECT_EQ(back.place, from.place);
    EXPECT_EQ(back.former, from.former) << FromText(from);
  }
}

TEST(FromValue, HexadecimalBytesRoundTrip) {
  const std::string bytes("\x03\0\0\0\x78\x56\x34\x12\xFF\x2E\xDB\x01", 12);
  EXPECT_EQ(HexOf(bytes), "0300000078563412FF2EDB01");
  EXPECT_EQ(BytesOfHex(HexOf(bytes)), bytes);
  EXPECT_EQ(BytesOfHex("0a0B"), std::string("\x0A\x0B"));
  for (const char* bad : {"0", "0G", "x1"}) EXPECT_FALSE(BytesOfHex(bad)) << bad;
}

}  // namespace
