/*
 * Small splitters over string views, plus an unsigned decimal or hexadecimal reader. Lines and
 * Fields return views into the caller's text, which must outlive them, while SplitList copies its
 * parts.
 */
#include "text/split.h"

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    // A final line end adds no empty last line: "a\n" gives {"a"}.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string_view::npos) {
    std::size_t end = line.find_first_of(" \t", at);
    fields.push_back(line.substr(at, end - at));
    at = end;
  }
  return fields;
}

std::vector<std::string> SplitList(std::string_view list, char separator) {
  std::vector<std::string> parts;
  for (;;) {
    std::size_t end = list.find(separator);
    parts.emplace_back(list.substr(0, end));
    // Stopping only after the part with no separator means an empty list gives one empty part.
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return parts;
}

bool ParseUnsigned(std::string_view digits, std::uint64_t& value, int base) {
  if (digits.empty()) return false;
  std::uint64_t total = 0;
  for (char c : digits) {
    int digit = c >= '0' && c <= '9' ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : -1;
    if (digit < 0) return false;
    // Checks before multiplying. For "18446744073709551616" the last step has total
    // 1844674407370955161, above (UINT64_MAX - 6) / 10 = 1844674407370955160, so it fails; a final
    // digit 5 would pass.
    if (total > (UINT64_MAX - static_cast<unsigned>(digit)) / static_cast<unsigned>(base)) return false;
    total = total * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
  }
  value = total;
  return true;
}
