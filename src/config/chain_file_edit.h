// Adding sections to a chain file and taking them out again, in the file's
// own encoding and line ends, without changing any other byte of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/ini_reader.h"

// The line end of a file's text (as the reader has it, UTF-8): its first
// one, or the system's own (CR LF on Windows, LF elsewhere) when it has none.
std::string ChainFileLineEnd(std::string_view text);

// The encoding for a new chain file that holds text: Windows, ANSI when the
// text is ASCII (readable by every version), otherwise UTF-16 little-endian
// with its mark; elsewhere UTF-8.
ProfileEncoding NewChainFileEncoding(std::string_view text);

// The bytes that stand for text (UTF-8, each '\n' made lineEnd) in a file of
// that encoding, with the byte-order mark first when withMark; empty when
// the file's ANSI code page cannot hold a character of it.
std::optional<std::string> ChainFileBytes(std::string_view text, std::string_view lineEnd,
                                          ProfileEncoding encoding, bool withMark);

// Lines [first, end) of a file, numbered from 1 as the reader numbers them
// (CR LF, LF and a lone CR each end one); an end past the last line reaches
// the end of the file.
struct LineRange {
  int first = 0;
  int end = 0;
};

// The lines of the section whose header is on headerLine: up to the next
// header of the file, or to its end.
LineRange SectionLinesAt(const PreparedProfile& profile, int headerLine);

// The file's bytes without those lines: each range goes with the line end
// just before it (the one that ends the line above), so that text appended
// after a line end, and text appended after a last line without one, both
// come out exactly as they went in. A range that starts at line 1 takes the
// line end after it instead. Overlapping ranges are taken once.
std::string WithoutLines(std::string_view bytes, ProfileEncoding encoding, std::vector<LineRange> ranges);
