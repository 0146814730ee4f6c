/*
 * Writes request payloads from the layout tables, fixed values first and texts after them.
 */
#include "agent/services/backup/backup_requests.h"

#include "agent/services/backup/backup_layouts.h"

void BuildInvokeRequest(WireWriter& out, const BarRequest& request) {
  using namespace backup_layout;
  RecordBuilder(kInvokeHead, kPlain)
      .Int(kOperation, request.GetOperation())
      .Int(kSecondValue, request.GetSecondValue())
      .Int(kThirdValue, request.GetThirdValue())
      .Int(kFourthValue, request.GetFourthValue())
      .AppendTo(out);
  // Texts have no length or tag, so position alone tells them apart: an empty one must still put
  // its NUL, and the second goes before the first.
  PutTerminatedText(out, request.GetSecondText());
  PutTerminatedText(out, request.GetFirstText());
  PutTerminatedText(out, request.GetThirdText());
}

void BuildSingleValue(WireWriter& out, int32_t value) {
  RecordBuilder(backup_layout::kSingleValue, backup_layout::kPlain).Int(backup_layout::kSingle, value).AppendTo(out);
}
