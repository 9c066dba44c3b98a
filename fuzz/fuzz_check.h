// What every fuzz target uses to report a broken property: it prints what
// was wrong and aborts, so that libFuzzer keeps the input as a reproducer.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

inline void Require(bool holds, const char* property, const std::string& detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n%s\n", property, detail.c_str());
  std::abort();
}

// Require, with the detail written out only when the property is broken:
// writing it out for every input would take most of each run.
template <class Detail>
void Check(bool holds, const char* property, const Detail& detail) {
  if (!holds) Require(false, property, detail());
}

// Bytes as a report shows them: printable ASCII as it is, anything else as \xNN.
inline std::string Hex(std::string_view text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (char c : text) {
    auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F && c != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += digits[code >> 4];
      out += digits[code & 15];
    }
  }
  return out;
}

// A list of texts as a report shows it: [one][two].
inline std::string Shown(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& item : list) out += "[" + Hex(item) + "]";
  return out;
}
