/*
 * Writes the request payloads for spaces and storages, each through a RecordBuilder over the
 * layout of that message. Text fields take what the console made up, while TextIn fields send back
 * the server's own bytes with their codeset, so that a name which converts badly for display still
 * finds its object.
 */
#include "agent/services/storage/storage_requests.h"

#include "agent/services/resources/resource_requests.h"
#include "agent/services/storage/storage_layouts.h"

void BuildSpaceNameRequest(WireWriter& out, const TextCoding& coding, const Space& space) {
  BuildSpaceNameRequest(out, coding, space.GetOriginalName(), space.GetOriginalNameCodeset());
}

// The space doesn't exist on the server yet, so its display name is sent and no original form is
// used.
void BuildAddSpace(WireWriter& out, const TextCoding& coding, const Space& space, const Storage& storage) {
  RecordBuilder(layout::kAddSpaceRequest, coding)
      .Text(layout::kNewSpaceName, space.GetName())
      .Byte(layout::kNewSpaceType, space.GetType())
      .Byte(layout::kNewSpaceMirrored, space.GetMirrored())
      .Int(layout::kNewSpaceMultiple, space.GetPageSizeMultiple())
      .Text(layout::kNewStoragePath, storage.GetPath())
      .Int(layout::kNewStorageTotal, storage.GetTotSize())
      .Text(layout::kNewStorageMirror, storage.GetMirrorPath())
      .AppendTo(out);
}

// Mixes both forms: the space is already known and goes by its original name, the storage's path
// is new.
void BuildAddStorage(WireWriter& out, const TextCoding& coding, const Space& space, const Storage& storage) {
  RecordBuilder(layout::kAddStorageRequest, coding)
      .TextIn(layout::kAddToSpace, space.GetOriginalName(), space.GetOriginalNameCodeset())
      .Text(layout::kAddedPath, storage.GetPath())
      .Int(layout::kAddedTotal, storage.GetTotSize())
      .Text(layout::kAddedMirror, storage.GetMirrorPath())
      .AppendTo(out);
}

// The count in the head must equal the number of pairs that follow: two storages give a head with
// 2 and then two pairs, an empty array a head with 0 alone. Elements must not be null.
void BuildAddMirroring(WireWriter& out, const TextCoding& coding, const Space& space, const StorageArray& storages) {
  RecordBuilder(layout::kMirroringHead, coding)
      .TextIn(layout::kMirroredSpace, space.GetOriginalName(), space.GetOriginalNameCodeset())
      .Int(layout::kMirrorCount, storages.GetSize())
      .AppendTo(out);
  for (int i = 0; i < storages.GetSize(); ++i) {
    const Storage& storage = *storages.GetAt(i);
    // The original path comes from the given storage, so the caller's objects must carry it, as
    // copies of the service's list do.
    RecordBuilder(layout::kMirrorPair, coding)
        .TextIn(layout::kMirrorStoragePath, storage.GetOriginalPath(), storage.GetOriginalPathCodeset())
        .Text(layout::kMirrorPath, storage.GetMirrorPath())
        .AppendTo(out);
  }
}

void BuildDeleteStorage(WireWriter& out, const TextCoding& coding, const Space& space, const Storage& storage) {
  RecordBuilder(layout::kDeleteStorageRequest, coding)
      .TextIn(layout::kDeleteFromSpace, space.GetOriginalName(), space.GetOriginalNameCodeset())
      .TextIn(layout::kDeletedPath, storage.GetOriginalPath(), storage.GetOriginalPathCodeset())
      .AppendTo(out);
}
