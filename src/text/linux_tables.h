// What Linux says in /proc and /sys about the network and how busy the
// machine is, read from those files' text. Pure: the POSIX platform layer
// reads the files, these functions read their lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The interfaces that a default route leaves by, from /proc/net/route
// (IPv4: destination 0, flag RTF_UP) and /proc/net/ipv6_route (::/0, not
// the loopback interface); either text may be empty.
std::vector<std::string> DefaultRouteInterfaces(std::string_view ipv4Routes, std::string_view ipv6Routes);

// The processor time of all cores together from /proc/stat's first line:
// busy (all but idle and iowait) and in all. False when there is no such line.
bool CpuCounters(std::string_view procStat, std::uint64_t& busy, std::uint64_t& total);

// The time a disk had I/O in flight, in milliseconds, from its
// /sys/block/NAME/stat (the tenth field). False when the text has no such field.
bool DiskBusyMilliseconds(std::string_view diskStat, std::uint64_t& milliseconds);

// Whether a /sys/block entry is a disk whose busy time means something: not
// a loop, RAM or compressed-RAM device.
bool CountsAsDisk(std::string_view blockName);
