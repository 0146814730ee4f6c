/*
 * Turns one received report message into a ReportMessage whose name and text pointers refer to the
 * message's own bytes. ParseReport opens the payload, picks the head layout by code, takes the
 * head and then, for status 0, the text block. The order matters, since each step consumes bytes
 * from the same reader. The message buffer must outlive the result.
 */
#include "agent/services/reports/report_parsers.h"

#include "agent/core/wire.h"
#include "agent/services/resources/resource_layouts.h"

namespace {

enum Code { kSchemaReport = 1088, kFileReport = 1090, kMachineReport = 1091, kStatisticsReport = 1092 };

// The layout of the head of a report before its text block, and the field in it
// that names the database or the bad file (-1: none).
const Layout& HeadOf(int code, int* nameField) {
  switch (code) {
    case kSchemaReport: *nameField = layout::kSchemaReportDatabase; return layout::kSchemaReportHead;
    case kFileReport: *nameField = layout::kFileReportBadName; return layout::kFileReportHead;
    // The machine and statistics reports share this plain head, which names nothing.
    default: *nameField = -1; return layout::kStatusHead;
  }
}

bool ReadTextBlock(WireReader& payload, const TextCoding& coding, ReportMessage* report) {
  RecordView head(layout::kTextBlockHead, coding);
  if (!head.Take(payload)) return false;
  int length = head.Int(layout::kTextLength);
  // The tag is not counted in the length: with a 2-byte tag and 12 bytes remaining, a length of 10
  // passes and 11 is refused.
  int tag = TaggedWidth(0, coding.tags);
  // Compared without adding to the length, which may be near the largest int.
  if (length < 0 || length > payload.Remaining() - tag) return false;
  report->text = payload.Take(tag + length);
  report->textLength = length;
  return true;
}

bool IsReport(int code) {
  return code == kSchemaReport || code == kFileReport || code == kMachineReport || code == kStatisticsReport;
}

}  // namespace

int ParseReport(const MessageView& view, ReportMessage* report) {
  // Assigned before the first check, so a refused message leaves an empty report and no old
  // pointers.
  const ReportMessage none{0, 0, "", nullptr, 0, nullptr, 0};
  *report = none;
  WireReader payload(nullptr, 0);
  int status = 0;
  if (!OpenPayload(view, &payload, &status)) return Malformed(nullptr);
  MessageHeader header = ReadHeader(view.message);
  // Must come before HeadOf, whose default case would give any other code a layout.
  if (!IsReport(header.code)) return Malformed(nullptr);
  int nameField = -1;
  // HeadOf also sets nameField, which is used once the head has been taken.
  RecordView head(HeadOf(header.code, &nameField), view.coding);
  bool headComplete = head.Take(payload);
  // A non-zero status skips both tests: a failed report may end early, and its text stays null.
  if (status == 0 && (!headComplete || !ReadTextBlock(payload, view.coding, report))) {
    *report = none;
    return Malformed(nullptr);
  }
  report->code = header.code;
  report->status = status;
  CopyField(report->serverName, header.serverName, sizeof report->serverName);
  // Points at the field itself, tag included, so the reader of the name has to allow for the tag.
  if (headComplete && nameField >= 0) report->nameField = head.At(nameField);
  if (headComplete && header.code == kFileReport) report->fileType = head.Int(layout::kFileReportType);
  return kParseOk;
}
