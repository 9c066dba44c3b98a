// The local time and the user's date and time settings that time stamps are
// written with: plain values, filled by the system layer, read by pure code.
#pragma once

#include <string>

struct LocalTime {
  int year = 1980;
  int month = 1;      // 1 to 12
  int day = 1;        // 1 to 31
  int dayOfWeek = 0;  // 0 Sunday to 6 Saturday
  int hour = 0;       // 0 to 23
  int minute = 0;
  int second = 0;
};

// A default-constructed value holds the fallback for every item.
struct LocaleSettings {
  std::string shortDate = "m/d/yy";  // the short date pattern
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
  bool clock24 = false;         // 24-hour clock rather than 12-hour
  bool hourLeadingZero = false; // hours always in two digits
  bool markFirst = false;       // 12-hour clock: designator before the time
  std::string am = "am";
  std::string pm = "pm";
  std::string dayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};
  std::string shortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::string monthNames[12] = {"January", "February", "March",     "April",
                                "May",     "June",     "July",      "August",
                                "September", "October", "November", "December"};
  std::string shortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
};
