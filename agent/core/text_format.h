// Expansion of the printf-style places in texts that come from string tables
// (the library's own or the host program's), without handing those texts to
// printf: a text with an unexpected conversion can then neither read a missing
// argument nor be cut at a fixed buffer size.
#pragma once
#include "agent/core/agent_api.h"
#include "framework/cstring.h"

struct FormatArg {
  static FormatArg Text(const char* text) { return FormatArg{text, 0}; }
  static FormatArg Number(long number) { return FormatArg{nullptr, number}; }

  const char* text;  // null: the argument is the number
  long number;
};

// "%%" becomes "%"; each "%s", "%d", "%i" or "%ld" takes the next argument (a text
// argument is copied, a number is written in decimal); places without an argument
// left, and any other "%" sequence, stay as they are.
AGENT_EXPORT CString ExpandFormat(const char* format, const FormatArg* args, int count);
