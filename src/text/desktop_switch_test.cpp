/*
 * Tests the Hidden-key switch of desktop files. Each case is switched off and compared with the
 * exact expected text and with ParseDesktopEntry's reading. It is then switched on again with the
 * line the switch-off handed back and compared with the original bytes. A second test checks that
 * switching off refuses a file with no [Desktop Entry] group of its own. It also checks that
 * switching on refuses a file whose last Hidden line no longer reads Hidden=true.
 */
#include "text/desktop_switch.h"

#include <gtest/gtest.h>

#include "text/logon_entry.h"

namespace {

// Switched off and on again, every file comes back byte for byte, and while
// it is off the desktop's reading of it says hidden.
TEST(DesktopSwitch, OffAndOnAgainGivesBackEveryByte) {
  // off is the exact text the switch-off must give, so an added or lost line end, or a changed CR
  // LF, fails here and not only on the way back.
  struct Case { const char* name; const char* text; const char* off; };
  const Case cases[] = {
      {"no Hidden line", "[Desktop Entry]\nType=Application\nExec=foo\n",
       "[Desktop Entry]\nHidden=true\nType=Application\nExec=foo\n"},
      {"Hidden=false", "[Desktop Entry]\nExec=foo\nHidden=false\nName=Foo\n",
       "[Desktop Entry]\nExec=foo\nHidden=true\nName=Foo\n"},
      {"blanks around =, last line without its line end", "[Desktop Entry]\nExec=foo\nHidden = false",
       "[Desktop Entry]\nExec=foo\nHidden=true"},
      {"two Hidden lines: the last counts", "[Desktop Entry]\nHidden=true\nExec=foo\nHidden=0\n",
       "[Desktop Entry]\nHidden=true\nExec=foo\nHidden=true\n"},
      {"CR LF line ends", "[Desktop Entry]\r\nExec=foo\r\n", "[Desktop Entry]\r\nHidden=true\r\nExec=foo\r\n"},
      {"the header is the last line", "# made by hand\n[Desktop Entry]", "# made by hand\n[Desktop Entry]\nHidden=true"},
      {"Hidden of another group is not its own",
       "[Desktop Action New]\nHidden=false\n[Desktop Entry]\nExec=foo\n[Desktop Action Old]\nHidden=false\n",
       "[Desktop Action New]\nHidden=false\n[Desktop Entry]\nHidden=true\nExec=foo\n[Desktop Action Old]\nHidden=false\n"},
  };
  for (const Case& c : cases) {
    std::optional<HiddenFile> off = HideDesktopFile(c.text);
    ASSERT_TRUE(off) << c.name;
    EXPECT_EQ(off->text, c.off) << c.name;
    EXPECT_TRUE(ParseDesktopEntry(off->text).hidden) << c.name;
    // formerLine comes from the switch-off. In the "no Hidden line" case it is empty, so the added
    // Hidden=true line goes again together with its line end.
    std::optional<std::string> on = UnhideDesktopFile(off->text, off->formerLine);
    ASSERT_TRUE(on) << c.name;
    EXPECT_EQ(*on, c.text) << c.name;
  }
}

TEST(DesktopSwitch, LeavesAloneWhatItCannotUndoExactly) {
  // Only a [Desktop Action New] group: HideDesktopFile has no header to put the key after.
  EXPECT_FALSE(HideDesktopFile("[Desktop Action New]\nExec=foo\n"));  // no group of its own
  // Switched on again by hand meanwhile: nothing to take back.
  EXPECT_FALSE(UnhideDesktopFile("[Desktop Entry]\nHidden=false\nExec=foo\n", std::nullopt));
  // No Hidden line at all, so there is no Hidden=true line to restore from.
  EXPECT_FALSE(UnhideDesktopFile("[Desktop Entry]\nExec=foo\n", std::nullopt));
  EXPECT_TRUE(ParseDesktopEntry(std::string(kHidingDesktopFile)).hidden);
}

}  // namespace
