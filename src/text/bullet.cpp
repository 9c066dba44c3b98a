#include "text/bullet.h"

#include "text/ascii.h"

std::string AnsiBullet(unsigned codePage) {
  switch (codePage) {
    case 932: return "\x81\xA1 ";  // Japanese (Shift JIS)
    case 936: return "\xA1\xF6 ";  // Simplified Chinese (GBK)
    case 949: return "\xA1\xE1 ";  // Korean (Unified Hangul Code)
    case 950: return "\xA1\xBD ";  // Traditional Chinese (Big5)
    default: return "\xFE ";
  }
}

std::string PosixBullet(bool localeVariableSet, std::string_view codeset) {
  std::string lowered = AsciiLowered(codeset);
  bool utf8 = lowered == "utf-8" || lowered == "utf8";
  return !localeVariableSet || utf8 ? "\xE2\x96\xA0 " : "* ";
}
