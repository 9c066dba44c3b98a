/*
 * Turns chain text into file bytes for an encoding and line end, and cuts line ranges out of a
 * file's bytes without decoding them. To cut, it maps each line to byte offsets by scanning code
 * units of the encoding's width after its mark. It then turns line numbers into byte spans, merges
 * them and copies what lies between, so all other bytes pass through unchanged.
 */
#include "config/chain_file_edit.h"

#include <algorithm>
#include <cstdint>

#include "platform/platform.h"
#include "text/command_line.h"
#include "text/utf8.h"

namespace {

// Where a file's text starts after its byte-order mark, and how wide and in
// which order its code units are.
struct Units {
  std::size_t start = 0;
  std::size_t width = 1;
  bool bigEndian = false;
};

Units UnitsOf(ProfileEncoding encoding) {
  switch (encoding) {
    case ProfileEncoding::Utf8WithMark: return {3, 1, false};
    case ProfileEncoding::Utf16Le: return {2, 2, false};
    case ProfileEncoding::Utf16Be: return {2, 2, true};
    default: return {0, 1, false};
  }
}

std::uint32_t UnitAt(std::string_view bytes, std::size_t at, const Units& units) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
  if (units.width == 1) return byte(at);
  // A UTF-16 unit equals '\n' or '\r' only when its high byte is zero, so bytes inside other
  // characters never end a line.
  return units.bigEndian ? byte(at) << 8 | byte(at + 1) : byte(at + 1) << 8 | byte(at);
}

// Each line's start and the start and end of its line end, in bytes.
struct LinePlace {
  std::size_t begin = 0, endOfText = 0, next = 0;
};

std::vector<LinePlace> LinePlaces(std::string_view bytes, const Units& units) {
  std::vector<LinePlace> lines;
  std::size_t begin = std::min(units.start, bytes.size());
  // A trailing half UTF-16 unit is left out of the scan: 11 bytes after a 2-byte mark leave 9 % 2
  // = 1, so scanning stops at 10, yet that byte still falls in the last line.
  const std::size_t limit = bytes.size() - (bytes.size() - begin) % units.width;
  std::size_t at = begin;
  while (at < limit) {
    std::uint32_t unit = UnitAt(bytes, at, units);
    if (unit != '\n' && unit != '\r') {
      at += units.width;
      continue;
    }
    std::size_t next = at + units.width;
    if (unit == '\r' && next < limit && UnitAt(bytes, next, units) == '\n') next += units.width;
    lines.push_back({begin, at, next});
    begin = at = next;
  }
  // Text after the last line end is a line without one; a file that ends in a line end gets no
  // empty line after it.
  if (begin < bytes.size()) lines.push_back({begin, bytes.size(), bytes.size()});
  return lines;
}

void AppendUtf16(std::string& out, std::uint32_t unit, bool bigEndian) {
  char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
  out += bigEndian ? high : low;
  out += bigEndian ? low : high;
}

// UTF-8 text as UTF-16 code units in bytes; the text is well-formed.
std::string Utf16Bytes(std::string_view text, bool bigEndian) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += length;
    // Code points above the basic plane become a surrogate pair: U+1F600 less 0x10000 is 0xF600,
    // giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      AppendUtf16(out, 0xD800 + (code >> 10), bigEndian);
      AppendUtf16(out, 0xDC00 + (code & 0x3FF), bigEndian);
    } else {
      AppendUtf16(out, code, bigEndian);
    }
  }
  return out;
}

}  // namespace

std::string ChainFileLineEnd(std::string_view text) {
  std::size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos) return kWindowsBuild ? "\r\n" : "\n";
  if (text[end] == '\n') return "\n";
  // A CR counts as CR LF only when LF follows at once: "a\r\nb\n" gives CR LF, "a\rb" a lone CR.
  return end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
}

ProfileEncoding NewChainFileEncoding(std::string_view text) {
  if (!kWindowsBuild) return ProfileEncoding::Utf8;
  bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii ? ProfileEncoding::Ansi : ProfileEncoding::Utf16Le;
}

std::optional<std::string> ChainFileBytes(std::string_view text, std::string_view lineEnd,
                                          ProfileEncoding encoding, bool withMark) {
  std::string lines;
  for (char c : text) {
    if (c == '\n') {
      lines += lineEnd;
    } else {
      lines += c;
    }
  }
  switch (encoding) {
    case ProfileEncoding::Ansi:
      return platform::AnsiFileBytes(lines);
    case ProfileEncoding::Utf8:
      return lines;
    case ProfileEncoding::Utf8WithMark:
      return (withMark ? std::string("\xEF\xBB\xBF") : std::string()) + lines;
    case ProfileEncoding::Utf16Le:
      return (withMark ? std::string("\xFF\xFE") : std::string()) + Utf16Bytes(lines, false);
    case ProfileEncoding::Utf16Be:
      return (withMark ? std::string("\xFE\xFF") : std::string()) + Utf16Bytes(lines, true);
  }
  return std::nullopt;
}

LineRange SectionLinesAt(const PreparedProfile& profile, int headerLine) {
  // With no later header the end stays at 1 << 30, which WithoutLines clamps to one past the last
  // line, reaching the file's end.
  int next = 1 << 30;
  for (const ProfileSection& section : profile.sections) {
    if (section.line > headerLine) next = std::min(next, section.line);
  }
  return {headerLine, next};
}

std::string WithoutLines(std::string_view bytes, ProfileEncoding encoding, std::vector<LineRange> ranges) {
  const std::vector<LinePlace> lines = LinePlaces(bytes, UnitsOf(encoding));
  const int count = static_cast<int>(lines.size());
  // The byte spans to cut, merged where they meet or overlap.
  std::vector<std::pair<std::size_t, std::size_t>> cuts;
  for (const LineRange& range : ranges) {
    int first = std::max(range.first, 1);
    int end = std::min(range.end, count + 1);
    if (first >= end || first > count) continue;
    std::size_t from = 0, to = 0;
    if (first == 1) {
      from = lines[0].begin;
      to = end <= count ? lines[end - 1].begin : bytes.size();
    } else {
      // Otherwise the cut runs from the end of line first-1's text to the end of line end-1's
      // text: {2,3} in "a\nb\r\nc\rd" cuts "\nb" at bytes 1..3, so b's CR LF now ends a.
      from = lines[first - 2].endOfText;
      to = end <= count ? lines[end - 2].endOfText : bytes.size();
    }
    cuts.emplace_back(from, to);
  }
  std::sort(cuts.begin(), cuts.end());
  std::string out;
  std::size_t kept = 0;
  // Sorted by start, each cut copies only the part before it not yet covered; kept is the furthest
  // end so far, so {2,4} and {3,4} cut bytes 1..6 once.
  for (const auto& [from, to] : cuts) {
    if (from > kept) out.append(bytes.substr(kept, from - kept));
    kept = std::max(kept, to);
  }
  if (kept < bytes.size()) out.append(bytes.substr(kept));
  return out;
}
