/*
 * Formats the stamp from locale settings: FormatDate walks a short date pattern element by
 * element, FormatLongTime writes hours, minutes and seconds on a 12- or 24-hour clock, and
 * FormatTimeStamp joins them, leaving out the time at exactly midnight. InitTimeStampLocale reads
 * the settings once into file-level state; until it runs, TimeStampLocale returns
 * default-constructed settings.
 */
#include "chain/time_stamp.h"

#include <cstdio>

#include "platform/platform.h"
#include "text/ascii.h"

namespace {

LocaleSettings runLocale;

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// ASCII-only, so each byte of a multi-byte UTF-8 character is copied as it stands.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string FormatDate(const std::string& pattern, const LocaleSettings& locale,
                       const LocalTime& time) {
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    // Either quote mark opens literal text closed only by the same mark; an unclosed mark takes
    // the rest of the pattern, and i lands past the end, ending the loop.
    if (c == '\'' || c == '"') {
      std::size_t close = pattern.find(c, i + 1);
      if (close == std::string::npos) close = pattern.size();
      out.append(pattern, i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    if (!IsLetter(c)) {
      if (c == '/') out += locale.dateSeparator;
      else if (c == ':') out += locale.timeSeparator;
      else out += c;
      ++i;
      continue;
    }
    // A run is repeats of the same byte, so case splits runs: "Dd" is two runs of one, giving "99"
    // for day 9, though both reach case 'd'.
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    i += run;
    switch (AsciiLower(c)) {
      case 'd':
        if (run == 1) out += std::to_string(time.day);
        else if (run == 2) out += TwoDigits(time.day);
        else if (run == 3) out += locale.shortDayNames[time.dayOfWeek % 7];
        else out += locale.dayNames[time.dayOfWeek % 7];
        break;
      case 'm':
        if (run == 1) out += std::to_string(time.month);
        else if (run == 2) out += TwoDigits(time.month);
        else if (run == 3) out += locale.shortMonthNames[(time.month + 11) % 12];
        else out += locale.monthNames[(time.month + 11) % 12];
        break;
      case 'y':
        // One or two letters give the last two digits; three or more give at least four digits,
        // zero-padded, so year 987 prints 0987.
        if (run <= 2) {
          out += TwoDigits(time.year % 100);
        } else {
          char year[16];
          std::snprintf(year, sizeof year, "%04d", time.year);
          out += year;
        }
        break;
      default:
        // Letters with no meaning in a date pattern stand for themselves.
        out.append(run, c);
        break;
    }
  }
  return out;
}

std::string FormatLongTime(const LocaleSettings& locale,
                           const LocalTime& time) {
  int hour = time.hour;
  // The mark is chosen from the 24-hour value before conversion: hours 0 to 11 take am, 12 to 23
  // pm.
  const std::string& mark = hour < 12 ? locale.am : locale.pm;
  if (!locale.clock24) {
    // Hour 0 shows as 12 and hours 13 to 23 drop by 12, so 12 stays 12 and 14 becomes 2.
    if (hour == 0) hour = 12;
    else if (hour > 12) hour -= 12;
  }
  std::string out;
  if (!locale.clock24 && locale.markFirst) {
    out += mark;
    out += ' ';
  }
  out += locale.hourLeadingZero ? TwoDigits(hour) : std::to_string(hour);
  out += locale.timeSeparator;
  out += TwoDigits(time.minute);
  out += locale.timeSeparator;
  out += TwoDigits(time.second);
  if (!locale.clock24 && !locale.markFirst) {
    out += ' ';
    out += mark;
  }
  return out;
}

std::string FormatTimeStamp(const LocaleSettings& locale,
                            const LocalTime& time) {
  std::string stamp = FormatDate(locale.shortDate, locale, time);
  // Only exactly 00:00:00 drops the time; one second later it is shown.
  if (time.hour != 0 || time.minute != 0 || time.second != 0) {
    stamp += ' ';
    stamp += FormatLongTime(locale, time);
  }
  return stamp;
}

void InitTimeStampLocale() { runLocale = platform::ReadLocaleSettings(); }

const LocaleSettings& TimeStampLocale() { return runLocale; }
