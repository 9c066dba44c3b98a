#include "text/linux_tables.h"

#include "text/split.h"

std::vector<std::string> DefaultRouteInterfaces(std::string_view ipv4Routes, std::string_view ipv6Routes) {
  std::vector<std::string> routed;
  // Iface Destination Gateway Flags ...; the first line is the heading.
  for (std::string_view line : Lines(ipv4Routes)) {
    std::vector<std::string_view> fields = Fields(line);
    std::uint64_t flags = 0;
    if (fields.size() > 3 && fields[1] == "00000000" && ParseUnsigned(fields[3], flags, 16) &&
        (flags & 0x1) != 0) {  // RTF_UP
      routed.emplace_back(fields[0]);
    }
  }
  // Destination, prefix length, source, its length, next hop, metric,
  // counts, flags, and the interface last.
  for (std::string_view line : Lines(ipv6Routes)) {
    std::vector<std::string_view> fields = Fields(line);
    if (fields.size() == 10 && fields[0] == std::string(32, '0') && fields[1] == "00" &&
        fields[9] != "lo") {
      routed.emplace_back(fields[9]);
    }
  }
  return routed;
}

bool CpuCounters(std::string_view procStat, std::uint64_t& busy, std::uint64_t& total) {
  if (!procStat.starts_with("cpu ")) return false;
  std::vector<std::string_view> fields = Fields(Lines(procStat).front());
  std::uint64_t idle = 0, all = 0;
  // user nice system idle iowait irq softirq steal, after the word "cpu".
  for (std::size_t i = 1; i < fields.size() && i <= 8; ++i) {
    std::uint64_t value = 0;
    if (!ParseUnsigned(fields[i], value)) return false;
    all += value;
    if (i == 4 || i == 5) idle += value;  // idle and iowait
  }
  busy = all - idle;
  total = all;
  return true;
}

bool DiskBusyMilliseconds(std::string_view diskStat, std::uint64_t& milliseconds) {
  std::vector<std::string_view> fields = Fields(Lines(diskStat).empty() ? "" : Lines(diskStat).front());
  return fields.size() >= 10 && ParseUnsigned(fields[9], milliseconds);
}

bool CountsAsDisk(std::string_view blockName) {
  return !blockName.empty() && !blockName.starts_with('.') && !blockName.starts_with("loop") &&
         !blockName.starts_with("ram") && !blockName.starts_with("zram");
}
