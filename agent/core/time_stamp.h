// The time stamp of client log lines, laid out by the user's "intl" profile
// settings: the short-date picture, the time separator and the hour's leading zero.
#pragma once
#include "agent/core/agent_api.h"
#include "framework/cstring.h"

struct TimeStampSettings {
  int hoursTwoDigits;       // "iTLzero": 1 writes 9 o'clock as 09
  char timeSeparator[2];    // "sTime": one character (empty when the value is empty)
  char datePicture[12];     // "sShortDate": at most 11 characters
};

// Reads the three settings from the "intl" section, with the defaults 1, ":" and
// "MM/dd/yy" for those that are absent.
AGENT_EXPORT TimeStampSettings ReadTimeStampSettings();

// The date, one blank and the time of t, as the settings lay them out.
AGENT_EXPORT CString FormatTimeStamp(const SYSTEMTIME& t, const TimeStampSettings& settings);
