/*
 * Tests ParseCondition on each condition word and on each kind of mistake, with its problem text
 * and suggested word. Also tests ConditionAvailable per platform and the settled window's bounds.
 */
#include "text/ready_condition.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseCondition, ReadsEachConditionWord) {
  // The drive letter's colon is not the first one, so the whole path survives as the argument.
  ParsedCondition file = ParseCondition("file:C:\\Data\\ready.flag");
  ASSERT_TRUE(file.valid);
  EXPECT_EQ(file.condition.kind, ConditionKind::File);
  EXPECT_EQ(file.condition.argument, "C:\\Data\\ready.flag");

  ParsedCondition port = ParseCondition("port:localhost:8080");
  ASSERT_TRUE(port.valid);
  EXPECT_EQ(port.condition.host, "localhost");
  EXPECT_EQ(port.condition.port, 8080);
  // The brackets are stripped from an IPv6 host.
  ParsedCondition v6 = ParseCondition("port:[::1]:631");
  ASSERT_TRUE(v6.valid);
  EXPECT_EQ(v6.condition.host, "::1");
  EXPECT_EQ(v6.condition.port, 631);

  EXPECT_EQ(ParseCondition("network").condition.kind, ConditionKind::Network);
  EXPECT_EQ(ParseCondition("process:syncthing").condition.argument, "syncthing");
  EXPECT_EQ(ParseCondition("window:Mail - Inbox").condition.argument, "Mail - Inbox");
  EXPECT_TRUE(ParseCondition("tray").valid);

  // Plain idle keeps the defaults of 20 percent and 5 seconds.
  ParsedCondition idle = ParseCondition("idle");
  ASSERT_TRUE(idle.valid);
  EXPECT_EQ(idle.condition.percent, 20);
  EXPECT_EQ(idle.condition.seconds, 5);
  // An idle case with both numbers, whatever its variable name. text keeps the input exactly as
  // written.
  ParsedCondition settled = ParseCondition("idle:10:3");
  ASSERT_TRUE(settled.valid);
  EXPECT_EQ(settled.condition.percent, 10);
  EXPECT_EQ(settled.condition.seconds, 3);
  EXPECT_EQ(settled.condition.text, "idle:10:3");
}

TEST(ParseCondition, SaysWhatIsWrongAndWhatWasProbablyMeant) {
  struct Case { const char* text; const char* problem; const char* meant; };
  // Problems are compared by prefix below, so only the opening of each message is pinned, while
  // meant must match exactly and is empty where nothing fits. "Network" and "Port:…" fail because
  // matching is case-sensitive, yet they get a suggestion.
  const Case cases[] = {
      {"port:localhost", "port: needs HOST:PORT", ""},
      {"port:8080", "port: needs HOST:PORT", ""},
      {"port::8080", "port: needs a host", ""},
      {"port:localhost:99999", "the port is no number from 1 to 65535", ""},
      {"port:::1:80", "an IPv6 address goes in brackets", ""},
      {"port:[::1:80", "an IPv6 address needs its closing bracket", ""},
      {"file:", "file: needs what to look for", ""},
      {"network:eth0", "network takes nothing after it", ""},
      {"idle:20", "idle takes PERCENT:SECONDS", ""},
      {"idle:0:5", "idle takes PERCENT:SECONDS", ""},
      {"Network", "not a condition", "network"},
      {"Port:localhost:80", "not a condition", "port"},
      {"files:x", "not a condition", "file"},
      {"online", "not a condition", "network"},
      {"sleep:5", "not a condition", ""},
      {"", "not a condition", ""},
  };
  for (const Case& c : cases) {
    ParsedCondition parsed = ParseCondition(c.text);
    EXPECT_FALSE(parsed.valid) << c.text;
    EXPECT_TRUE(parsed.problem.starts_with(c.problem)) << c.text << ": " << parsed.problem;
    EXPECT_EQ(parsed.meant, c.meant) << c.text;
  }
}

// Window and tray need the windows flag; the others, idle among them, do not.
TEST(ConditionAvailable, WindowAndTrayAreWindowsOnly) {
  EXPECT_FALSE(ConditionAvailable(ConditionKind::Window, false));
  EXPECT_FALSE(ConditionAvailable(ConditionKind::Tray, false));
  EXPECT_TRUE(ConditionAvailable(ConditionKind::Tray, true));
  EXPECT_TRUE(ConditionAvailable(ConditionKind::Idle, false));
}

TEST(ParseCondition, SettledWithItsWindow) {
  ParsedCondition plain = ParseCondition("settled");
  ASSERT_TRUE(plain.valid);
  EXPECT_EQ(plain.condition.kind, ConditionKind::Settled);
  EXPECT_EQ(plain.condition.milliseconds, kSettledDefaultMilliseconds);
  ParsedCondition longer = ParseCondition("settled:1500");
  ASSERT_TRUE(longer.valid);
  EXPECT_EQ(longer.condition.milliseconds, 1500);
  // "settled:" has an empty number, 0 and 60001 lie outside 1..60000, and "1s" is no plain number.
  for (const char* wrong : {"settled:", "settled:0", "settled:60001", "settled:1s"}) {
    EXPECT_FALSE(ParseCondition(wrong).valid) << wrong;
  }
  // Both a case-only misspelling and a synonym point to settled.
  EXPECT_EQ(ParseCondition("Settled").meant, "settled");
  EXPECT_EQ(ParseCondition("started").meant, "settled");
}

}  // namespace
