#include "agent/core/text_format.h"

#include <cstdio>
#include <cstring>

namespace {

// Length of the conversion that starts at p (which points at a '%'), or 0 when
// it is not one that takes an argument.
int ConversionLength(const char* p) {
  if (p[1] == 's' || p[1] == 'd' || p[1] == 'i') return 2;
  if (p[1] == 'l' && (p[2] == 'd' || p[2] == 'i')) return 3;
  return 0;
}

void AppendArg(CString& out, const FormatArg& arg) {
  if (arg.text) {
    out += arg.text;
    return;
  }
  char digits[16];
  snprintf(digits, sizeof digits, "%ld", arg.number);
  out += digits;
}

}  // namespace

CString ExpandFormat(const char* format, const FormatArg* args, int count) {
  CString out;
  if (!format) return out;
  int next = 0;
  const char* run = format;  // start of the literal text not yet copied
  for (const char* p = format; *p;) {
    if (*p != '%') {
      ++p;
      continue;
    }
    out += CString(run, static_cast<int>(p - run));
    if (p[1] == '%') {
      out += '%';
      p += 2;
    } else if (int length = ConversionLength(p); length && next < count) {
      AppendArg(out, args[next++]);
      p += length;
    } else {
      out += '%';
      ++p;
    }
    run = p;
  }
  out += run;
  return out;
}
