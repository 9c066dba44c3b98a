#include "text/desktop_switch.h"

#include <vector>

#include "text/ascii.h"

namespace {

constexpr std::string_view kHiddenLine = "Hidden=true";

// One line of a file: where its text and its line end ("\n", "\r\n", or
// nothing for a last line without one) lie.
struct LineSpan {
  std::size_t begin = 0, end = 0, next = 0;  // text [begin, end), line end [end, next)
};

std::vector<LineSpan> LineSpans(std::string_view text) {
  std::vector<LineSpan> lines;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t newline = text.find('\n', begin);
    std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
    std::size_t end = newline == std::string_view::npos ? text.size() : newline;
    if (end > begin && text[end - 1] == '\r') --end;
    lines.push_back({begin, end, next});
    begin = next;
  }
  return lines;
}

// The lines of the [Desktop Entry] group, its header first; false when the
// file has no such group. A later header of the same group is not looked at,
// as the desktops take only the first.
struct Group {
  std::size_t header = 0, first = 0, last = 0;  // line indexes: header, [first, last)
};
bool FindGroup(std::string_view text, const std::vector<LineSpan>& lines, Group& group) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = TrimBlanks(text.substr(lines[i].begin, lines[i].end - lines[i].begin));
    if (line != "[Desktop Entry]") continue;
    group.header = i;
    group.first = i + 1;
    group.last = group.first;
    while (group.last < lines.size() &&
           !TrimBlanks(text.substr(lines[group.last].begin, lines[group.last].end - lines[group.last].begin))
                .starts_with('[')) {
      ++group.last;
    }
    return true;
  }
  return false;
}

// The index of the group's last line whose key is Hidden, or lines.size().
std::size_t LastHiddenLine(std::string_view text, const std::vector<LineSpan>& lines, const Group& group) {
  std::size_t found = lines.size();
  for (std::size_t i = group.first; i < group.last; ++i) {
    std::string_view line = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
    std::size_t equals = line.find('=');
    if (equals != std::string_view::npos && TrimBlanks(line.substr(0, equals)) == "Hidden") found = i;
  }
  return found;
}

}  // namespace

std::optional<HiddenFile> HideDesktopFile(std::string_view text) {
  std::vector<LineSpan> lines = LineSpans(text);
  Group group;
  if (!FindGroup(text, lines, group)) return std::nullopt;
  std::size_t hidden = LastHiddenLine(text, lines, group);
  HiddenFile out;
  if (hidden < lines.size()) {
    const LineSpan& line = lines[hidden];
    out.formerLine = std::string(text.substr(line.begin, line.end - line.begin));
    out.text = std::string(text.substr(0, line.begin)) + std::string(kHiddenLine) + std::string(text.substr(line.end));
    return out;
  }
  const LineSpan& header = lines[group.header];
  std::string_view lineEnd = text.substr(header.end, header.next - header.end);
  if (lineEnd.empty()) {
    // The header is the file's last line, without a line end of its own.
    out.text = std::string(text) + "\n" + std::string(kHiddenLine);
  } else {
    out.text = std::string(text.substr(0, header.next)) + std::string(kHiddenLine) + std::string(lineEnd) +
               std::string(text.substr(header.next));
  }
  return out;
}

std::optional<std::string> UnhideDesktopFile(std::string_view text,
                                             const std::optional<std::string>& formerLine) {
  std::vector<LineSpan> lines = LineSpans(text);
  Group group;
  if (!FindGroup(text, lines, group)) return std::nullopt;
  std::size_t hidden = LastHiddenLine(text, lines, group);
  if (hidden == lines.size()) return std::nullopt;
  const LineSpan& line = lines[hidden];
  if (text.substr(line.begin, line.end - line.begin) != kHiddenLine) return std::nullopt;
  if (formerLine) {
    return std::string(text.substr(0, line.begin)) + *formerLine + std::string(text.substr(line.end));
  }
  if (line.next > line.end) {
    return std::string(text.substr(0, line.begin)) + std::string(text.substr(line.next));
  }
  // The last line, without a line end: the line end before it goes with it.
  std::size_t cut = line.begin;
  if (cut > 0 && text[cut - 1] == '\n') --cut;
  if (cut > 0 && text[cut - 1] == '\r' && hidden > 0 && lines[hidden - 1].end == cut - 1) --cut;
  return std::string(text.substr(0, cut));
}
