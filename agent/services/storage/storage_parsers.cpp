/*
 * Turns whole received messages into Space and Storage objects, or into plain values such as a
 * name or an engine state. Each parser opens the payload and its status first, checks that the
 * announced records fit, and only then builds objects, so a rejected message adds nothing to the
 * output array. The new objects belong to the array's owner.
 */
#include "agent/services/storage/storage_parsers.h"

#include <string>

#include "agent/core/wire.h"
#include "agent/services/common/owned_lists.h"
#include "agent/services/storage/storage_layouts.h"

namespace {

// Both forms of a text field: the original bytes and locale, and the display
// form (the original bytes when they cannot be converted).
void ReadNames(const RecordView& record, int field, char* display, int displaySize, char* original,
               int originalSize, char locale[33]) {
  // The original bytes are read first because they are the fallback for the display form when the
  // conversion on the next line fails.
  record.OriginalInto(field, original, originalSize, locale);
  if (!record.TextInto(field, display, displaySize)) CopyField(display, original, displaySize);
}

Space* ReadSpace(const RecordView& record, DBServer* server) {
  char name[layout::kSpaceNameWidth], original[layout::kSpaceNameWidth], locale[kLocaleWidth];
  ReadNames(record, layout::kSpaceRecordName, name, sizeof name, original, sizeof original, locale);
  char path[layout::kPathWidth];
  record.TextInto(layout::kSpacePath, path, sizeof path);
  return new Space(name, original, locale, path, record.Int(layout::kSpaceTotal), record.Int(layout::kSpaceFree),
                   record.Byte(layout::kSpaceType), record.Byte(layout::kSpaceMirrored), server,
                   record.Int(layout::kSpaceMultiple));
}

Storage* ReadStorage(const RecordView& record) {
  char path[layout::kPathWidth], original[layout::kPathWidth], locale[kLocaleWidth];
  ReadNames(record, layout::kStoragePath, path, sizeof path, original, sizeof original, locale);
  char mirror[layout::kPathWidth];
  record.TextInto(layout::kStorageMirror, mirror, sizeof mirror);
  return new Storage(path, mirror, record.Int(layout::kStorageTotal), record.Int(layout::kStorageFree), original,
                     locale);
}

// Opens a storage list up to its head: false when malformed; *head is taken
// only when the status is 0.
bool OpenStorageList(const MessageView& view, WireReader* payload, int* status, RecordView* head) {
  // A true result with a non-zero status leaves the head unread, so callers must test the status
  // before they use it.
  if (!OpenPayload(view, payload, status)) return false;
  if (*status != 0) return true;
  // Steps over the status so that the head starts at the space's name.
  RecordView(layout::kStatusHead, view.coding).Take(*payload);
  return head->Take(*payload);
}

}  // namespace

int ParseSpaceList(const MessageView& view, DBServer* server, int* status, SpaceArray& spaces) {
  WireReader payload(nullptr, 0);
  int count = 0;
  int recordSize = layout::kSpaceRecord.Size(view.coding.tags);
  // The count is checked against the size of a whole record before the loop, which is why the loop
  // takes records without testing each one. The record size depends on whether the coding carries
  // tags.
  if (!OpenPayload(view, &payload, status) || !ReadCount(payload, view.coding, *status, recordSize, &count))
    return Malformed(status);
  RecordView record(layout::kSpaceRecord, view.coding);
  for (int i = 0; i < count; ++i) {
    record.Take(payload);
    spaces.Add(ReadSpace(record, server));
  }
  return kParseOk;
}

int ParseStorageList(const MessageView& view, int* status, StorageArray& storages) {
  WireReader payload(nullptr, 0);
  RecordView head(layout::kStorageListHead, view.coding);
  if (!OpenStorageList(view, &payload, status, &head)) return Malformed(status);
  // A refused list still parses well: nothing is added, and the caller learns of the refusal from
  // the status.
  if (*status != 0) return kParseOk;
  int count = head.Int(layout::kStorageHeadCount);
  int recordSize = layout::kStorageRecord.Size(view.coding.tags);
  // Dividing avoids the overflow that count times recordSize could cause. With 500 bytes left and
  // records of 200, 500 / 200 is 2, so a count of 3 is malformed while 2 passes and the last 100
  // bytes are ignored.
  if (count < 0 || count > payload.Remaining() / recordSize) return Malformed(status);
  RecordView record(layout::kStorageRecord, view.coding);
  for (int i = 0; i < count; ++i) {
    record.Take(payload);
    storages.Add(ReadStorage(record));
  }
  return kParseOk;
}

int ParseStorageSpaceName(const MessageView& view, int* status, char name[33]) {
  // Cleared first, so that the name is a valid empty string on each early return.
  CopyField(name, "", layout::kSpaceNameWidth);
  WireReader payload(nullptr, 0);
  if (!OpenPayload(view, &payload, status)) return Malformed(status);
  RecordView(layout::kStatusHead, view.coding).Take(payload);
  // The name alone routes the list; the rest is checked when it is applied.
  const char* at = payload.Take(layout::kStorageListHead.Width(layout::kStorageHeadSpace, view.coding.tags));
  // Without room for a name, a non-zero status gives success with an empty name; a zero status
  // promises a list, so the message is malformed.
  if (!at) return *status != 0 ? kParseOk : Malformed(status);
  RecordView head(layout::kStorageListHead, view.coding);
  // Only the bytes of the name are known to be there, so no other field of this head may be read.
  head.Over(at);
  char original[layout::kSpaceNameWidth], locale[kLocaleWidth];
  ReadNames(head, layout::kStorageHeadSpace, name, layout::kSpaceNameWidth, original, sizeof original, locale);
  return kParseOk;
}

int ParseRawEngineState(const MessageView& view, int* status, int* state) {
  *state = 0;
  WireReader payload(nullptr, 0);
  if (!OpenPayload(view, &payload, status)) return Malformed(status);
  RecordView message(layout::kStateMessage, view.coding);
  // The status is not consulted: a state is taken whenever the message is long enough for one, and
  // stays 0 otherwise.
  if (message.Take(payload)) *state = message.Int(layout::kState);
  return kParseOk;
}
