/*
 * Turns the raw values of a server model into the words, numbers and colours that the views show.
 * The functions keep no state, and values with nothing to show get a substitute such as "unknown"
 * or "-".
 */
#include "views/server_text.h"

#include <ctime>

#include "console_ids.h"

namespace {

CString Loaded(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace

CString LinkText(const ServerModel* model) {
  CString text;
  const ULONGLONG now = GetTickCount64();
  // The comparison comes first because the tick counts are unsigned: a retry time already past
  // would otherwise wrap to a huge wait.
  const long long wait = model->RetryAt() > now ? static_cast<long long>(model->RetryAt() - now) : 0;
  // Rounds up, so 2001 ms reads as 3 s and 0 appears only once the wait is over.
  const int seconds = static_cast<int>((wait + 999) / 1000);
  switch (model->GetLink()) {
    case Link::Connected:
      text = model->ClientType() == kReportsConsole ? "Connected (reports console)" : "Connected";
      break;
    case Link::Lost: text.Format("Lost, reconnecting in %d s", seconds); break;
    case Link::Connecting: text = "Connecting"; break;
    case Link::Waiting:
      // The attempt shown is the coming one: after three attempts the text says attempt 4.
      if (model->Attempts() == 0 || seconds == 0)
        text = "Waiting to connect";
      else
        text.Format("Reconnecting in %d s (attempt %d, status %d)", seconds, model->Attempts() + 1,
                    model->LastStatus());
      break;
    case Link::NeedsLogin: text.Format("Needs a login (status %d)", model->LastStatus()); break;
    case Link::Offline: text = "Disconnected"; break;
  }
  return text;
}

COLORREF LinkColour(Link link) {
  switch (link) {
    case Link::Connected: return RGB(0, 160, 60);
    case Link::Lost: return RGB(210, 30, 30);
    case Link::Waiting:
    case Link::Connecting:
    case Link::NeedsLogin: return RGB(230, 150, 0);
    default: return RGB(140, 140, 140);
  }
}

CString EngineStateText(int state) {
  if (state < 0) return "unknown";
  // The string table holds the state names in order from IDS_ENGINE_STATE_FIRST; a state without a
  // name reads as "State (n)".
  CString name = Loaded(IDS_ENGINE_STATE_FIRST + state);
  CString text;
  text.Format("%s (%d)", name.IsEmpty() ? "State" : static_cast<const char*>(name), state);
  return text;
}

CString Counted(int count, const char* noun) {
  CString text;
  text.Format("%d %s%s", count, noun, count == 1 ? "" : "s");
  return text;
}

CString KilobytesText(long long kilobytes) {
  char digits[32];
  snprintf(digits, sizeof digits, "%lld", kilobytes < 0 ? -kilobytes : kilobytes);
  CString grouped;
  const int length = static_cast<int>(strlen(digits));
  for (int i = 0; i < length; ++i) {
    // A comma goes where the digits left are a multiple of three: 1500000 has seven digits, so
    // commas precede the digits at 1 and 4, giving 1,500,000.
    if (i > 0 && (length - i) % 3 == 0) grouped += ",";
    grouped += CString(digits + i, 1);
  }
  return (kilobytes < 0 ? CString("-") : CString()) + grouped + " KB";
}

// The alert's type is itself the id of its format string. The placeholders are replaced by hand,
// so a percent sign inside the alert's own text is copied as it is, and an unknown placeholder
// stays visible.
CString AlertText(const Alert* alert) {
  CString format = Loaded(static_cast<UINT>(alert->GetType()));
  if (format.IsEmpty()) {
    CString text;
    text.Format("Alert of type %d: %s", alert->GetType(), alert->GetMiscStr());
    return text;
  }
  // The format takes the text where it has %s and the number where it has %ld.
  CString text;
  const char* p = format;
  while (*p) {
    if (strncmp(p, "%s", 2) == 0) {
      text += alert->GetMiscStr();
      p += 2;
    } else if (strncmp(p, "%ld", 3) == 0) {
      CString number;
      number.Format("%ld", alert->GetMiscLong());
      text += number;
      p += 3;
    } else if (strncmp(p, "%%", 2) == 0) {
      text += "%";
      p += 2;
    } else {
      text += CString(p, 1);
      ++p;
    }
  }
  return text;
}

CString TimeText(long seconds) {
  // Zero and negative times count as not set.
  if (seconds <= 0) return "-";
  time_t t = seconds;
  struct tm* local = localtime(&t);
  if (!local) return "-";
  char buffer[32];
  strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", local);
  return buffer;
}
