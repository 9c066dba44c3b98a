#include "config/chain_file_edit.h"

#include <gtest/gtest.h>

#include "text/command_line.h"
#include "text/ini_reader.h"

namespace {

// What --adopt appends and --restore takes out: two sections at the end.
constexpr const char* kAppended = "\n[File4]\nName=tool\nFrom=x\n\n[File5]\nName=w\xC3\xA4hler\nFrom=y\n";

// The header lines of File4 and File5 in a file, as the reader numbers them.
std::vector<LineRange> AppendedRanges(const std::string& bytes) {
  PreparedProfile profile = PrepareProfile(bytes);
  std::vector<int> headers;
  for (const ProfileSection& section : profile.sections) headers.push_back(section.line);
  std::vector<LineRange> ranges;
  for (std::size_t i = 0; i < profile.sections.size(); ++i) {
    if (profile.sections[i].name == "File4" || profile.sections[i].name == "File5") {
      ranges.push_back({headers[i], i + 1 < headers.size() ? headers[i + 1] : 1 << 30});
    }
  }
  return ranges;
}

// Sections appended to a file of every encoding and line end, with or
// without a last line end, read back right and come out again leaving the
// file byte for byte as it was.
TEST(ChainFileEdit, AppendedSectionsComeOutLeavingEveryByte) {
  struct Case { const char* name; std::string bytes; ProfileEncoding encoding; };
  const Case cases[] = {
      {"ANSI, LF", "[File1]\nName=a\n", ProfileEncoding::Ansi},
      {"ANSI, CR LF, no last line end", "; mine\r\n[File1]\r\nName=a", ProfileEncoding::Ansi},
      {"ANSI, CR", "[File1]\rName=a\r", ProfileEncoding::Ansi},
      {"UTF-8", "[File1]\nName=w\xC3\xA4hler\n", ProfileEncoding::Utf8},
      {"UTF-8 with its mark", "\xEF\xBB\xBF[File1]\r\nName=a\r\n", ProfileEncoding::Utf8WithMark},
      {"UTF-16 LE", std::string("\xFF\xFE[\0F\0\x0D\0\x0A\0", 10), ProfileEncoding::Utf16Le},
      {"UTF-16 BE, no last line end", std::string("\xFE\xFF\0[\0F\0\x0D\0\x0A\0x", 12), ProfileEncoding::Utf16Be},
      {"empty", "", ProfileEncoding::Ansi},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(DetectProfileEncoding(c.bytes), c.encoding) << c.name;
    std::string lineEnd = ChainFileLineEnd(PrepareProfile(c.bytes).text);
    std::optional<std::string> appended = ChainFileBytes(kAppended, lineEnd, c.encoding, false);
    ASSERT_TRUE(appended) << c.name;
    std::string both = c.bytes + *appended;
    EXPECT_EQ(ProfileValue(both, "File5", "Name"), "w\xC3\xA4hler") << c.name;
    EXPECT_EQ(ProfileValue(both, "File4", "From"), "x") << c.name;
    std::vector<LineRange> ranges = AppendedRanges(both);
    ASSERT_EQ(ranges.size(), 2u) << c.name;
    EXPECT_EQ(WithoutLines(both, c.encoding, ranges), c.bytes) << c.name;
    // One at a time, in either order.
    EXPECT_EQ(WithoutLines(WithoutLines(both, c.encoding, {ranges[0]}), c.encoding,
                           AppendedRanges(WithoutLines(both, c.encoding, {ranges[0]}))),
              c.bytes)
        << c.name;
  }
}

TEST(ChainFileEdit, TakesOutSingleLinesAndOverlapsOnce) {
  const std::string text = "a\nb\r\nc\rd";
  struct Case { std::vector<LineRange> ranges; const char* left; };
  const Case cases[] = {
      {{{2, 3}}, "a\r\nc\rd"},         // b and the line end before it
      {{{4, 5}}, "a\nb\r\nc"},         // the last line, which has none after it
      {{{1, 2}}, "b\r\nc\rd"},         // the first line takes the line end after it
      {{{2, 4}, {3, 4}}, "a\rd"},      // overlapping
      {{{7, 9}}, "a\nb\r\nc\rd"},      // beyond the end
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutLines(text, ProfileEncoding::Ansi, c.ranges), c.left);
}

TEST(ChainFileEdit, NewFilesAndTextsBeyondTheBasicPlane) {
  // U+1F600 as a surrogate pair, little-endian, after the mark.
  EXPECT_EQ(ChainFileBytes("\xF0\x9F\x98\x80\n", "\r\n", ProfileEncoding::Utf16Le, true),
            std::string("\xFF\xFE\x3D\xD8\x00\xDE\r\0\n\0", 10));
  EXPECT_EQ(NewChainFileEncoding("[File1]\nName=a\n"),
            kWindowsBuild ? ProfileEncoding::Ansi : ProfileEncoding::Utf8);
  EXPECT_EQ(NewChainFileEncoding("Name=w\xC3\xA4hler"),
            kWindowsBuild ? ProfileEncoding::Utf16Le : ProfileEncoding::Utf8);
  EXPECT_EQ(ChainFileLineEnd("a\r\nb\n"), "\r\n");
  EXPECT_EQ(ChainFileLineEnd("a\nb\r\n"), "\n");
  EXPECT_EQ(ChainFileLineEnd("a"), kWindowsBuild ? "\r\n" : "\n");
}

}  // namespace
