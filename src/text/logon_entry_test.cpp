#include "text/logon_entry.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopEntry, ReadsTheKeysOfItsOwnGroupOnly) {
  DesktopEntry entry = ParseDesktopEntry(
      "# comment\n[Desktop Entry]\nType=Application\nExec = \"/opt/My Tools/ordovan\" night.ini\r\n"
      "Hidden=false\nOnlyShowIn=GNOME;KDE;\nNotShowIn=XFCE\n"
      "[Desktop Action New]\nExec=/bin/false\nHidden=true\n");
  EXPECT_EQ(entry.exec, "\"/opt/My Tools/ordovan\" night.ini");
  EXPECT_FALSE(entry.hidden);
  EXPECT_EQ(entry.onlyShowIn, (std::vector<std::string>{"GNOME", "KDE"}));
  EXPECT_EQ(entry.notShowIn, std::vector<std::string>{"XFCE"});
  EXPECT_TRUE(ParseDesktopEntry("[Desktop Entry]\nExec=x\nHidden=true\n").hidden);
}

TEST(DesktopEntry, StartsOnlyWhereItsDesktopsAllow) {
  DesktopEntry only;
  only.onlyShowIn = {"GNOME"};
  DesktopEntry not_;
  not_.notShowIn = {"KDE"};
  DesktopEntry hidden;
  hidden.hidden = true;
  struct Case { const DesktopEntry* entry; const char* desktops; bool starts; };
  const Case cases[] = {
      {&only, "GNOME", true},       {&only, "ubuntu:GNOME", true}, {&only, "KDE", false},
      {&only, "", true},            {&not_, "KDE", false},         {&not_, "GNOME", true},
      {&hidden, "", false},         {&hidden, "GNOME", false},
  };
  for (const Case& c : cases) EXPECT_EQ(StartsOnDesktop(*c.entry, c.desktops), c.starts) << c.desktops;
}

TEST(DesktopExecWords, UndoesTheStringThenTheArgumentQuoting) {
  struct Case { const char* exec; std::vector<std::string> words; };
  const Case cases[] = {
      {"/opt/ordovan/ordovan", {"/opt/ordovan/ordovan"}},
      {"\"/home/me/My Programs/ordovan\" night.ini", {"/home/me/My Programs/ordovan", "night.ini"}},
      // In the file a backslash of the argument quoting is written twice.
      {"\"/opt/a \\\\\"b\\\\\"/ordovan\"", {"/opt/a \"b\"/ordovan"}},
      {"/usr/bin/app --open %U", {"/usr/bin/app", "--open"}},
      {"/usr/bin/app 100%%", {"/usr/bin/app", "100%"}},
      {"/usr/bin/app\\sx", {"/usr/bin/app", "x"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopExecWords(c.exec), c.words) << c.exec;
}

TEST(UnitExecStartWords, TakesTheFirstExecStartOfTheService) {
  const char* unit =
      "[Unit]\nDescription=x\nExecStart=/not/this\n[Service]\nType=exec\n"
      "ExecStart=-%h/ordovan/ordovan \"night shift.ini\"\nExecStart=/second\n";
  EXPECT_EQ(UnitExecStartWords(unit, "/home/me"),
            (std::vector<std::string>{"/home/me/ordovan/ordovan", "night shift.ini"}));
  EXPECT_TRUE(UnitExecStartWords("[Service]\nType=exec\n", "/home/me").empty());
}

TEST(WindowsCommandWords, SplitsARunValue) {
  EXPECT_EQ(WindowsCommandWords("\"C:\\Tools\\Ordovan\\ordovan.exe\" night.ini"),
            (std::vector<std::string>{"C:\\Tools\\Ordovan\\ordovan.exe", "night.ini"}));
  EXPECT_EQ(WindowsCommandWords("C:\\x.exe /tray  \"two words\""),
            (std::vector<std::string>{"C:\\x.exe", "/tray", "two words"}));
  EXPECT_TRUE(WindowsCommandWords("   ").empty());
}

}  // namespace
