/*
 * Builds a stamp such as "03/07/05 09:04:02" from a SYSTEMTIME and a settings struct. The date
 * picture is not followed letter by letter: it is first reduced to digit counts, one separator and
 * an order, from which the date is written. Formatting never reads the profile itself, so changed
 * settings show only after another ReadTimeStampSettings.
 */
#include "agent/core/time_stamp.h"

#include <cstdio>
#include <cstring>

namespace {

// The date's parts as the picture asks for them: digit counts, separator and order.
struct DateLayout {
  int dayDigits;
  int monthDigits;
  int yearDigits;
  char separator[2];
  // No terminator: read by index only.
  char order[3];  // 'd', 'm', 'y' in writing order
};

// An empty picture still gives a usable layout: 7 March 2005 becomes 3/7/05.
DateLayout ReadPicture(const char* picture) {
  DateLayout layout{};
  layout.dayDigits = strstr(picture, "dd") ? 2 : 1;
  layout.monthDigits = strstr(picture, "MM") ? 2 : 1;
  layout.yearDigits = strstr(picture, "yyy") ? 4 : 2;
  const char* lastMonth = strrchr(picture, 'M');
  // The character after the last M separates all parts: "dd.MM.yyyy" gives a dot. A picture ending
  // in M yields an empty separator.
  layout.separator[0] = lastMonth ? lastMonth[1] : '/';
  layout.separator[1] = '\0';
  const char* order = picture[0] == 'd' ? "dmy" : picture[0] == 'y' ? "ydm" : "mdy";
  memcpy(layout.order, order, 3);
  return layout;
}

// digits is a minimum width: 5 with 2 gives "05", 12 with 1 stays "12".
void AppendNumber(CString& out, int value, int digits) {
  char text[16];
  snprintf(text, sizeof text, "%0*d", digits, value);
  out += text;
}

CString FormatDate(const SYSTEMTIME& t, const char* picture) {
  DateLayout layout = ReadPicture(picture);
  CString out;
  for (int i = 0; i < 3; ++i) {
    if (i) out += layout.separator;
    switch (layout.order[i]) {
      case 'd': AppendNumber(out, t.wDay, layout.dayDigits); break;
      case 'm': AppendNumber(out, t.wMonth, layout.monthDigits); break;
      default:
        AppendNumber(out, layout.yearDigits == 4 ? t.wYear : t.wYear % 100, layout.yearDigits);
    }
  }
  return out;
}

CString FormatTime(const SYSTEMTIME& t, const TimeStampSettings& s) {
  CString out;
  AppendNumber(out, t.wHour, s.hoursTwoDigits == 1 ? 2 : 1);
  out += s.timeSeparator;
  AppendNumber(out, t.wMinute, 2);
  out += s.timeSeparator;
  AppendNumber(out, t.wSecond, 2);
  return out;
}

}  // namespace

TimeStampSettings ReadTimeStampSettings() {
  TimeStampSettings s{};
  s.hoursTwoDigits = static_cast<int>(GetProfileIntA("intl", "iTLzero", 1));
  GetProfileStringA("intl", "sTime", ":", s.timeSeparator, sizeof s.timeSeparator);
  GetProfileStringA("intl", "sShortDate", "MM/dd/yy", s.datePicture, sizeof s.datePicture);
  return s;
}

CString FormatTimeStamp(const SYSTEMTIME& t, const TimeStampSettings& settings) {
  return FormatDate(t, settings.datePicture) + " " + FormatTime(t, settings);
}
