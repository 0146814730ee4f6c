/*
 * Fills fixed record layouts through RecordBuilder and appends the bytes to the caller's
 * WireWriter. The two name requests share BuildNameRequest and differ in their layout alone, while
 * the file type and adjustment requests carry integers. AdjustConfiguration goes one step further:
 * it builds its payload and sends it in the same call.
 */
#include "agent/services/resources/resource_requests.h"

#include "agent/services/resources/resource_layouts.h"
#include "agent/services/common/subscription.h"

namespace {

// The record of one text field: the name tagged with its own locale (null: the
// client's), exactly as given — an empty tag the server sent stays empty.
void BuildNameRequest(WireWriter& out, const Layout& request, const TextCoding& coding, const char* name,
                      const char* locale) {
  RecordBuilder(request, coding).TextIn(0, name, locale ? locale : coding.clientLocale).AppendTo(out);
}

}  // namespace

void BuildSpaceNameRequest(WireWriter& out, const TextCoding& coding, const char* space, const char* locale) {
  BuildNameRequest(out, layout::kSpaceNameRequest, coding, space, locale);
}

void BuildSchemaRequest(WireWriter& out, const TextCoding& coding, const char* database, const char* locale) {
  BuildNameRequest(out, layout::kSchemaRequest, coding, database, locale);
}

void BuildFileTypeRequest(WireWriter& out, int32_t fileType) {
  // Integers alone are written here, so no server coding is asked for and a fixed one fills the
  // parameter.
  RecordBuilder(layout::kFileTypeRequest, TextCoding{false, ""}).Int(layout::kFileType, fileType).AppendTo(out);
}

void BuildAdjustRequest(WireWriter& out, int32_t first, int32_t second) {
  RecordBuilder(layout::kAdjustRequest, TextCoding{false, ""})
      .Int(layout::kAdjustFirst, first)
      .Int(layout::kAdjustSecond, second)
      .AppendTo(out);
}

int AdjustConfiguration(DBServer* server, int code, int32_t first, int32_t second, int* status) {
  WireWriter payload;
  BuildAdjustRequest(payload, first, second);
  // The two null arguments mean that no reply bytes are taken; the outcome is the return value and
  // the status.
  return SendRequest(server, code, payload.Data(), payload.Size(), nullptr, nullptr, status);
}
