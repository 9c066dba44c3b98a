/*
 * Tests the splitters and the readers of Linux route, CPU and disk tables and the autostart folder
 * helpers. Each gets small literal inputs and the exact results it must give.
 */
#include "text/split.h"

#include <gtest/gtest.h>

#include "text/linux_tables.h"
#include "text/logon_entry.h"

namespace {

using Views = std::vector<std::string_view>;
using Texts = std::vector<std::string>;

TEST(Split, LinesFieldsListsAndNumbers) {
  EXPECT_EQ(Lines("a\nb c\n\nd"), (Views{"a", "b c", "", "d"}));
  EXPECT_EQ(Lines(""), Views{});
  EXPECT_EQ(Fields("  eth0\t00000000  0102 \t"), (Views{"eth0", "00000000", "0102"}));
  EXPECT_EQ(SplitList(":/bin::/usr/bin", ':'), (Texts{"", "/bin", "", "/usr/bin"}));
  // value starts at 7 so that a successful parse visibly overwrites it.
  std::uint64_t value = 7;
  EXPECT_TRUE(ParseUnsigned("18446744073709551615", value));
  EXPECT_EQ(value, UINT64_MAX);
  // One above UINT64_MAX is refused.
  EXPECT_FALSE(ParseUnsigned("18446744073709551616", value));
  EXPECT_TRUE(ParseUnsigned("00FF", value, 16));
  EXPECT_EQ(value, 255u);
  // Neither a sign nor a leading blank is accepted.
  for (const char* bad : {"", "12a", "-1", " 1"}) EXPECT_FALSE(ParseUnsigned(bad, value)) << bad;
}

TEST(LinuxTables, DefaultRoutesFromBothTables) {
  const std::string ipv4 =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\n"
      "eth0\t00000000\t0102A8C0\t0003\t0\n"     // default, up
      "wlan0\t00000000\t0102A8C0\t0002\t0\n"    // default, down
      "eth1\t0002A8C0\t00000000\t0001\t0\n";    // a subnet
  const std::string ipv6 =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 "
      "00000400 00000001 00000000 00000003 wg0\n"
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
      "ffffffff 00000001 00000000 00200200 lo\n";
  // Only eth0 from the IPv4 table and wg0 from the IPv6 table are expected, in that order.
  EXPECT_EQ(DefaultRouteInterfaces(ipv4, ipv6), (Texts{"eth0", "wg0"}));
  EXPECT_EQ(DefaultRouteInterfaces("", ""), Texts{});
}

TEST(LinuxTables, BusyCounters) {
  std::uint64_t busy = 0, total = 0;
  ASSERT_TRUE(CpuCounters("cpu  10 2 3 100 5 1 1 0 0 0\ncpu0 1 1 1 1\n", busy, total));
  // total 122 is the sum of the ten fields of the cpu line; the cpu0 line is not added. busy 17 is
  // 122 less idle 100 and iowait 5.
  EXPECT_EQ(total, 122u);
  EXPECT_EQ(busy, 17u);
  EXPECT_FALSE(CpuCounters("intr 1 2\n", busy, total));
  std::uint64_t milliseconds = 0;
  EXPECT_TRUE(DiskBusyMilliseconds("  100 0 800 50 10 0 80 5 0 4321 55 0 0 0 0\n", milliseconds));
  // 4321 is the tenth field of the line. "1 2 3" has too few fields.
  EXPECT_EQ(milliseconds, 4321u);
  EXPECT_FALSE(DiskBusyMilliseconds("1 2 3", milliseconds));
  for (const char* disk : {"sda", "nvme0n1", "vda"}) EXPECT_TRUE(CountsAsDisk(disk)) << disk;
  for (const char* other : {"loop0", "ram1", "zram0", ".", ""}) EXPECT_FALSE(CountsAsDisk(other)) << other;
}

TEST(XdgAutostart, FoldersInOrderAndAUsersFileHidesTheSystems) {
  EXPECT_EQ(UserConfigFolder("/home/me", ""), "/home/me/.config");
  EXPECT_EQ(UserConfigFolder("/home/me", "/cfg"), "/cfg");
  EXPECT_EQ(AutostartFolders("/home/me/.config", ""),
            (Texts{"/home/me/.config/autostart", "/etc/xdg/autostart"}));
  // The empty part of "/a::/b" adds no folder. An empty list falls back to /etc/xdg.
  EXPECT_EQ(AutostartFolders("/c", "/a::/b"), (Texts{"/c/autostart", "/a/autostart", "/b/autostart"}));
  // b.desktop in the user folder hides the one of the same name in /s.
  EXPECT_EQ(VisibleAutostartFiles({{"/u", {"a.desktop", "b.desktop"}}, {"/s", {"b.desktop", "c.desktop"}}}),
            (Texts{"/u/a.desktop", "/u/b.desktop", "/s/c.desktop"}));
}

}  // namespace
