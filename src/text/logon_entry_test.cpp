/*
 * Table-driven tests of the pure parsers declared in logon_entry.h. Most tests loop EXPECT_EQ over
 * an array of inputs and expected results, and stream the input so that a failing case names
 * itself. Between them they cover reading desktop entries and matching them to desktops, splitting
 * Exec= and ExecStart= values, unwrapping shell and env wrappers, splitting Windows command lines,
 * reading back DesktopExecValue, shortcut headers and StartupApproved bytes. The tests share no
 * state, and each stands alone.
 */
#include "text/logon_entry.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopEntry, ReadsTheKeysOfItsOwnGroupOnly) {
  // The text mixes in a comment line, blanks around '=', a CRLF line end and a later [Desktop
  // Action New] group. That group's Exec and Hidden must not override the first group's values,
  // and the trailing ';' of OnlyShowIn must not add an empty desktop.
  DesktopEntry entry = ParseDesktopEntry(
      "# comment\n[Desktop Entry]\nType=Application\nExec = \"/opt/My Tools/ordovan\" night.ini\r\n"
      "Hidden=false\nOnlyShowIn=GNOME;KDE;\nNotShowIn=XFCE\n"
      "[Desktop Action New]\nExec=/bin/false\nHidden=true\n");
  // The blanks around '=' and the trailing \r are trimmed, but the quotes stay: exec is the raw
  // value, which DesktopExecWords splits later.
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
  // "ubuntu:GNOME" starts because one listed desktop in OnlyShowIn is enough. An empty desktop
  // string is unknown, so OnlyShowIn cannot rule the entry out, while Hidden rules it out on every
  // desktop.
  const Case cases[] = {
      {&only, "GNOME", true},       {&only, "ubuntu:GNOME", true}, {&only, "KDE", false},
      {&only, "", true},            {&not_, "KDE", false},         {&not_, "GNOME", true},
      {&hidden, "", false},         {&hidden, "GNOME", false},
  };
  for (const Case& c : cases) EXPECT_EQ(StartsOnDesktop(*c.entry, c.desktops), c.starts) << c.desktops;
}

TEST(DesktopExecWords, UndoesTheStringThenTheArgumentQuoting) {
  struct Case { const char* exec; std::vector<std::string> words; };
  // Each case goes through both stages. The source "\\s" is \s in the file, which the string
  // unescape turns into a blank that splits "app" from "x". %U is dropped and leaves no empty
  // word, and an empty Exec gives no words at all.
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
  // The ExecStart= under [Unit] must be ignored. In [Service] the '-' prefix is dropped, %h
  // becomes "/home/me", the quoted "night shift.ini" stays one word, and the later
  // ExecStart=/second is not the one that counts.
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
  // The double blank before the quoted part makes no empty word, and the backslashes of a path
  // stay as they are because none comes before a quote.
  EXPECT_EQ(WindowsCommandWords("C:\\x.exe /tray  \"two words\""),
            (std::vector<std::string>{"C:\\x.exe", "/tray", "two words"}));
  EXPECT_TRUE(WindowsCommandWords("   ").empty());
}

TEST(DesktopEntry, GnomeAutostartSwitchedOffDoesNotStart) {
  struct Case { const char* text; bool starts; };
  // "= 0" with blanks and a CRLF still reads as false, and Hidden=1 reads as true.
  const Case cases[] = {
      {"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=false\n", false},
      {"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled = 0\r\n", false},
      {"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=true\n", true},
      {"[Desktop Entry]\nExec=x\nHidden=1\n", false},
      // Only the keys of [Desktop Entry] count, wherever the other group is.
      {"[Desktop Action Off]\nX-GNOME-Autostart-enabled=false\nHidden=true\n[Desktop Entry]\nExec=x\n", true},
      {"[Desktop Entry]\nExec=x\n[X-Extra]\nX-GNOME-Autostart-enabled=false\n", true},
  };
  // Every case is judged for "GNOME" with no ShowIn lists, so only Hidden and the autostart key
  // decide.
  for (const Case& c : cases) EXPECT_EQ(StartsOnDesktop(ParseDesktopEntry(c.text), "GNOME"), c.starts) << c.text;
}

TEST(Unwrapped, FindsTheProgramThatAShellOrEnvRuns) {
  using Words = std::vector<std::string>;
  struct Case { Words words; Words program; };
  // The cases cover combined flags ("-lc" counts as -c), shell options before -c, and an
  // assignment plus "exec --" that are dropped. They also cover redirections written with no blank
  // (">/dev/null", ">&2"), special characters that are harmless inside quotes, and the joined env
  // forms "--unset=X" and "-CDIR". An option with a value ("-o posix", "-S") or env with no
  // program leaves the command as it is.
  const Case cases[] = {
      {{"sh", "-c", "exec /opt/o/ordovan night.ini"}, {"/opt/o/ordovan", "night.ini"}},
      {{"/bin/sh", "-c", "'/home/me/My Programs/ordovan' \"night shift.ini\""},
       {"/home/me/My Programs/ordovan", "night shift.ini"}},
      {{"bash", "-lc", "exec \"/a b/ordovan\" x\\ y"}, {"/a b/ordovan", "x y"}},
      {{"/usr/bin/bash", "--norc", "-e", "-c", "LANG=C exec -- /usr/bin/app -v"}, {"/usr/bin/app", "-v"}},
      // The log redirection that the README suggests for an autostart file.
      {{"sh", "-c", "exec '/home/me/ordovan/ordovan' >>'/home/me/ordovan/ordovan.log' 2>&1"},
       {"/home/me/ordovan/ordovan"}},
      {{"sh", "-c", "/usr/bin/app>/dev/null 2> /tmp/err >&2"}, {"/usr/bin/app"}},
      {{"sh", "-c", "exec app 'a;b' \"c|d\" '$x'"}, {"app", "a;b", "c|d", "$x"}},
      {{"env", "-i", "-u", "HOME", "LANG=C", "A=1", "/usr/bin/app", "B=2"}, {"/usr/bin/app", "B=2"}},
      {{"/usr/bin/env", "--unset=X", "-CDIR", "--", "app"}, {"app"}},
      // Wrappers in wrappers.
      {{"env", "DISPLAY=:0", "sh", "-c", "exec env -u X /opt/app --tray"}, {"/opt/app", "--tray"}},
      // Anything the shell would interpret stays the shell's command.
      {{"sh", "-c", "sleep 5; exec app"}, {"sh", "-c", "sleep 5; exec app"}},
      {{"sh", "-c", "app && other"}, {"sh", "-c", "app && other"}},
      {{"sh", "-c", "app | tee log"}, {"sh", "-c", "app | tee log"}},
      {{"sh", "-c", "exec $(which app)"}, {"sh", "-c", "exec $(which app)"}},
      {{"sh", "-c", "exec `which app`"}, {"sh", "-c", "exec `which app`"}},
      {{"sh", "-c", "exec \"$HOME/app\""}, {"sh", "-c", "exec \"$HOME/app\""}},
      {{"sh", "-c", "exec ~/app"}, {"sh", "-c", "exec ~/app"}},
      {{"sh", "-c", "exec app *.txt"}, {"sh", "-c", "exec app *.txt"}},
      {{"sh", "-c", "app < input"}, {"sh", "-c", "app < input"}},
      {{"sh", "-c", "app >log more"}, {"sh", "-c", "app >log more"}},
      {{"sh", "-c", "app &"}, {"sh", "-c", "app &"}},
      {{"sh", "-c", "a\nb"}, {"sh", "-c", "a\nb"}},
      {{"sh", "-c", "if true; then app; fi"}, {"sh", "-c", "if true; then app; fi"}},
      {{"sh", "-c", "exec 'unclosed"}, {"sh", "-c", "exec 'unclosed"}},
      {{"sh", "-c", "exec"}, {"sh", "-c", "exec"}},
      {{"sh", "-c", "exec -a name app"}, {"sh", "-c", "exec -a name app"}},
      // Not the -c form: a script file, or an option with a value.
      {{"sh", "/home/me/start.sh"}, {"sh", "/home/me/start.sh"}},
      {{"bash", "-o", "posix", "-c", "app"}, {"bash", "-o", "posix", "-c", "app"}},
      {{"env", "-S", "app -x"}, {"env", "-S", "app -x"}},
      {{"env", "A=1"}, {"env", "A=1"}},
      {{"/usr/bin/app", "-c", "exec x"}, {"/usr/bin/app", "-c", "exec x"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Brackets around each word make blanks, empty words and line ends visible in the failure
    // message.
    for (const std::string& word : c.words) shown += "[" + word + "]";
    EXPECT_EQ(Unwrapped(c.words), c.program) << shown;
  }
}

TEST(Unwrapped, AppliesToDesktopAndUnitCommands) {
  // The sh -c script sits in desktop double quotes. Its single quotes survive the desktop quoting
  // and are then read by the shell quoting, and the redirection is dropped.
  EXPECT_EQ(DesktopExecWords("sh -c \"exec '/home/me/ordovan/ordovan' >>'/home/me/ordovan/ordovan.log' 2>&1\""),
            std::vector<std::string>{"/home/me/ordovan/ordovan"});
  // %h inside the single-quoted script is still replaced, so unit substitution comes before
  // unwrapping; env A=1 and then sh -c are unwrapped in turn.
  EXPECT_EQ(UnitExecStartWords("[Service]\nExecStart=/usr/bin/env A=1 /bin/sh -c 'exec %h/o/ordovan x.ini'\n",
                               "/home/me"),
            (std::vector<std::string>{"/home/me/o/ordovan", "x.ini"}));
}

TEST(UnitExecStartWords, ReadsContinuedLinesPrefixesAndResets) {
  struct Case { const char* unit; std::vector<std::string> words; };
  // The cases cover a comment line inside a continuation, which is skipped, and a continuation
  // right after '='. A doubled backslash is an escape, so the line ends and "b=c" becomes its own
  // key. A continued Type= line swallows "[Install]", so the ExecStart stays in [Service]. With
  // "-@" and only an argv[0] word, no argument remains.
  const Case cases[] = {
      {"[Service]\nExecStart=/opt/o/ordovan \\\n    night.ini\n", {"/opt/o/ordovan", "night.ini"}},
      {"[Service]\r\nExecStart=/opt/o/ordovan \\\r\n# a comment between\r\n  night.ini\r\n",
       {"/opt/o/ordovan", "night.ini"}},
      {"[Service]\nExecStart=\\\n/opt/o/ordovan\n", {"/opt/o/ordovan"}},
      // Two backslashes: an escaped one, and the line ends there.
      {"[Service]\nExecStart=/opt/o/ordovan a\\\\\nb=c\n", {"/opt/o/ordovan", "a\\"}},
      // A continued key line belongs to the group it started in.
      {"[Service]\nType=exec\\\n[Install]\nExecStart=/opt/o/ordovan\n", {"/opt/o/ordovan"}},
      {"[Service]\nExecStart=-/opt/o/ordovan x\n", {"/opt/o/ordovan", "x"}},
      {"[Service]\nExecStart=:+/opt/o/ordovan x\n", {"/opt/o/ordovan", "x"}},
      {"[Service]\nExecStart=!!/opt/o/ordovan x\n", {"/opt/o/ordovan", "x"}},
      // @: the second word is the program's argv[0], not its first argument.
      {"[Service]\nExecStart=@/opt/o/ordovan ordovan-night night.ini\n", {"/opt/o/ordovan", "night.ini"}},
      {"[Service]\nExecStart=-@/opt/o/ordovan ordovan\n", {"/opt/o/ordovan"}},
      // An empty ExecStart= clears the ones before it.
      {"[Service]\nExecStart=/first\nExecStart=\nExecStart=/opt/o/ordovan\n", {"/opt/o/ordovan"}},
      {"[Service]\nExecStart=/first\nExecStart=\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(UnitExecStartWords(c.unit, "/home/me"), c.words) << c.unit;
}

TEST(StartupApprovedOff, OddFirstByteSwitchesTheEntryOff) {
  using namespace std::string_view_literals;
  struct Case { std::string_view value; bool off; };
  // Only the first byte's parity decides: odd is off, even is on. The bytes after it, and the
  // value's length, do not matter, and an empty value is not off.
  const Case cases[] = {
      {"\x02\0\0\0\0\0\0\0\0\0\0\0"sv, false},
      {"\x06\0\0\0\0\0\0\0\0\0\0\0"sv, false},
      {"\x03\0\0\0\xd4\x0d\x43\x8d\xc8\x3b\xd9\x01"sv, true},
      {"\x01\0\0\0"sv, true},
      {"\x07"sv, true},
      {"\x63\x60\x60\x60"sv, true},
      {"\0"sv, false},
      {""sv, false},
  };
  for (const Case& c : cases) {
    // The first byte is printed as a number, or -1 when the value is empty, because the raw byte
    // would not show readably.
    EXPECT_EQ(StartupApprovedOff(c.value), c.off) << (c.value.empty() ? -1 : static_cast<unsigned char>(c.value[0]));
  }
}

}  // namespace

namespace {

// The chain's own autostart line reads back as its two paths, whatever
// characters they hold.
TEST(DesktopExecValue, ReadsBackAsTheSameWords) {
  const std::vector<CommandWords> cases = {
      {"/home/me/ordovan/ordovan", "/home/me/ordovan/ordovan.ini"},
      {"/home/me/My Programs/ordovan", "night \"shift\" $1 `x` 100% \\ ~.ini"},
  };
  for (const CommandWords& words : cases) {
    // The value is read back with DesktopExecArguments rather than DesktopExecWords, so no
    // unwrapping gets in the way of the comparison.
    EXPECT_EQ(DesktopExecArguments(DesktopExecValue(words)), words) << DesktopExecValue(words);
    // ParseDesktopEntry must keep the generated value exactly, so nothing in it is trimmed or
    // taken as a line end.
    EXPECT_EQ(ParseDesktopEntry("[Desktop Entry]\nExec=" + DesktopExecValue(words) + "\n").exec,
              DesktopExecValue(words));
  }
}

}  // namespace

namespace {

TEST(ShortcutShowCommand, ComesFromTheHeader) {
  // The explicit length of 20 is needed because the literal holds zero bytes, which would end it
  // early as a C string.
  std::string head("\x4C\0\0\0\x01\x14\x02\0\0\0\0\0\xC0\0\0\0\0\0\0\x46", 20);
  head.resize(76, '\0');
  // The show command is read from byte offset 60 of the 76.
  head[60] = 7;
  EXPECT_EQ(ShortcutShowCommand(head), 7);
  head[60] = 3;
  EXPECT_EQ(ShortcutShowCommand(head), 3);
  // With 75 bytes the head is too short to be a header, so the result is 0.
  EXPECT_EQ(ShortcutShowCommand(head.substr(0, 75)), 0);
  // Once the first bytes are changed the head is no longer a shortcut's header, and the result
  // falls back to 0.
  head[0] = 'L';
  head[1] = 'x';
  EXPECT_EQ(ShortcutShowCommand(head), 0);
}

}  // namespace
