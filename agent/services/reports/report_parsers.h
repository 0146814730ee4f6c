// The parsers of the reports' messages, pure functions over one whole received
// message as in parsers.h: every field and the text block's length are checked
// against the bytes received; a short or inconsistent message gives
// kParseMalformed.
#pragma once
#include "agent/services/common/parsers.h"

// What a pushed report (1088, 1090, 1091, 1092) carries. The pointers point into
// the message.
struct ReportMessage {
  int code;
  int status;
  char serverName[19];  // from the header
  // 1088: the database name field; 1090: the bad file name field (each with its
  // tag when tagged); null for the other codes, and when a report with a
  // status other than 0 ends before the field.
  const char* nameField;
  int fileType;       // 1090
  // The report text block when the status is 0: the text field of width
  // textLength (its tag first when tagged); null otherwise.
  const char* text;
  int textLength;
};

// With status 0 the whole head and the text block must be there (L from 0 up to
// the bytes that follow it); a report with another status is well formed with
// its status alone (the head's other fields are read when they are complete) and
// its text block, if any, is not read.
AGENT_API int ParseReport(const MessageView& view, ReportMessage* report);

// The reply to 1116: the mirror status, read only when the status is 0.
