/*
 * Turns drive and database replies into lists. Both parsers open the payload, read a count that is
 * checked against the bytes left, and then take that many records; a failure up to the count adds
 * nothing to the output. Database replies come in two shapes, told apart by the header's code, and
 * each name is kept both converted for display and as the server sent it.
 */
#include "agent/services/resources/resource_parsers.h"

#include <string>

#include "agent/core/wire.h"
#include "agent/res/admagent_ids.h"
#include "agent/services/resources/resource_layouts.h"
#include "framework/cstring.h"

namespace {

constexpr int kSpaceDatabasesReply = 1071;

// The display name of the n-th name of a reply that cannot be converted.
CString Placeholder(int n) {
  CString format;
  if (!format.LoadString(IDS_UNKNOWN_DB)) format = "<Unknown Db %d>";
  CString text;
  text.Format(format, n);
  return text;
}

// The count of 1071, which follows the space name: as ReadCount.
bool ReadSpaceDatabasesCount(WireReader& payload, const TextCoding& coding, int status, int* count) {
  *count = 0;
  // A failed reply is well formed without a count, so it gives an empty list, not an error.
  if (status != 0) return true;
  RecordView head(layout::kSpaceDatabasesHead, coding);
  RecordView counter(layout::kCountField, coding);
  if (!head.Take(payload) || !counter.Take(payload)) return false;
  int n = counter.Int(layout::kCount);
  // Dividing avoids the overflow that n times the size could cause. With 60 bytes left and
  // untagged names of 19, 60 / 19 = 3, so a count of 4 is refused.
  if (n < 0 || n > payload.Remaining() / layout::kDatabaseRecord.Size(coding.tags)) return false;
  *count = n;
  return true;
}

}  // namespace

int ParseDriveList(const MessageView& view, int* status, DriveArray& drives) {
  WireReader payload(nullptr, 0);
  int count = 0;
  if (!OpenPayload(view, &payload, status) ||
      !ReadCount(payload, view.coding, *status, layout::kDriveRecord.Size(view.coding.tags), &count))
    return Malformed(status);
  for (int i = 0; i < count; ++i) {
    RecordView record(layout::kDriveRecord, view.coding);
    // The result can be ignored because the count was already checked against the record size.
    record.Take(payload);
    char letter[4];
    char unc[257];
    record.TextInto(layout::kDriveLetter, letter, sizeof letter);
    record.TextInto(layout::kDriveUncName, unc, sizeof unc);
    // Fields are picked by name, since the wire has the total before the free room and the
    // constructor takes them the other way round. The list's holder must delete the drives.
    drives.Add(new Drive(letter, unc, record.Int(layout::kDriveFreeKb), record.Int(layout::kDriveTotalKb)));
  }
  return kParseOk;
}

int ParseDatabaseList(const MessageView& view, int* status, DatabaseNames& names) {
  WireReader payload(nullptr, 0);
  int count = 0;
  if (!OpenPayload(view, &payload, status)) return Malformed(status);
  // Both shapes share the name records and differ in what comes before them.
  bool ofSpace = ReadHeader(view.message).code == kSpaceDatabasesReply;
  bool counted = ofSpace ? ReadSpaceDatabasesCount(payload, view.coding, *status, &count)
                         : ReadCount(payload, view.coding, *status, layout::kDatabaseRecord.Size(view.coding.tags), &count);
  if (!counted) return Malformed(status);
  int placeholders = 0;
  for (int i = 0; i < count; ++i) {
    RecordView record(layout::kDatabaseRecord, view.coding);
    record.Take(payload);
    const char* field = record.At(layout::kDatabaseName);
    // With tags on, the locale comes first and the name starts kLocaleWidth bytes later.
    const char* text = view.coding.tags ? field + kLocaleWidth : field;
    char original[kNameWidth];
    ReadField(original, sizeof original, text, kNameWidth);
    char locale[kLocaleWidth] = "";
    if (view.coding.tags) ReadField(locale, sizeof locale, field, kLocaleWidth);
    std::string display;
    CString shown;
    // Only names that fail conversion advance the number: if the second and fourth fail, they get
    // 1 and 2. The original is kept either way, so such a database can still be addressed.
    if (record.Text(layout::kDatabaseName, &display))
      shown = display.c_str();
    else
      shown = Placeholder(++placeholders);
    names.display.Add(shown);
    names.original.Add(original);
    names.locales.Add(locale);
  }
  return kParseOk;
}
