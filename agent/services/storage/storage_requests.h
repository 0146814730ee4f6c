// The request payloads of the spaces and storages services. An existing space
// or storage is named by its original bytes, tagged with their original locale;
// what the console creates (names, paths, mirror paths) goes in the client's
// code set, tagged with the client's locale.
#pragma once
#include "agent/core/wire_cursor.h"
#include "agent/services/common/layouts.h"
#include "agent/services/storage/space.h"
#include "agent/services/storage/storage.h"

// 1057, 1058, 1070, 1104, 1105: the space.
AGENT_API void BuildSpaceNameRequest(WireWriter& out, const TextCoding& coding, const Space& space);
// 1101: the new space and its first storage.
AGENT_API void BuildAddSpace(WireWriter& out, const TextCoding& coding, const Space& space, const Storage& storage);
// 1102: a new storage of the space.
AGENT_API void BuildAddStorage(WireWriter& out, const TextCoding& coding, const Space& space, const Storage& storage);
// 1100: each storage's original path with its new mirror path.
AGENT_API void BuildAddMirroring(WireWriter& out, const TextCoding& coding, const Space& space,
                                 const StorageArray& storages);
// 1106: the storage of the space.
AGENT_API void BuildDeleteStorage(WireWriter& out, const TextCoding& coding, const Space& space,
                                  const Storage& storage);
