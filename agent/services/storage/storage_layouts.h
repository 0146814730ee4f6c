// The payloads of the spaces and storages services, kept as data (layouts.h).
#pragma once
#include "agent/services/common/layouts.h"
#include "agent/services/resources/resource_layouts.h"

// A space is named in requests through kSpaceNameRequest (resource_layouts.h):
// 1057, 1058, 1070, 1104, 1105.
namespace layout {

// Width of a path (256 characters and NUL); a space name is kSpaceNameWidth.
constexpr int kPathWidth = 257;

// One space in the list of 1060 and 1066 (after kListHead). The second path
// is not used.
enum SpaceRecordField { kSpaceRecordName, kSpaceType, kSpaceMirrored, kSpaceMultiple, kSpaceTotal, kSpaceFree, kSpacePath,
                        kSpaceSecondPath };
AGENT_API extern const Layout kSpaceRecord;

// The head of a storage list (1064, 1067) after the status: the space's name
// and the count.
enum StorageHeadField { kStorageHeadSpace, kStorageHeadCount };
AGENT_API extern const Layout kStorageListHead;
enum StorageRecordField { kStoragePath, kStorageTotal, kStorageFree, kStorageMirror };
AGENT_API extern const Layout kStorageRecord;

// A new space with its first storage (1101).
enum AddSpaceField { kNewSpaceName, kNewSpaceType, kNewSpaceMirrored, kNewSpaceMultiple, kNewStoragePath,
                     kNewStorageTotal, kNewStorageMirror };
AGENT_API extern const Layout kAddSpaceRequest;

// A new storage of a space (1102).
enum AddStorageField { kAddToSpace, kAddedPath, kAddedTotal, kAddedMirror };
AGENT_API extern const Layout kAddStorageRequest;

// Mirroring (1100): the space and a count, then one pair per storage.
enum MirroringHeadField { kMirroredSpace, kMirrorCount };
AGENT_API extern const Layout kMirroringHead;
enum MirrorPairField { kMirrorStoragePath, kMirrorPath };
AGENT_API extern const Layout kMirrorPair;

// The deletion of a storage (1106).
enum DeleteStorageField { kDeleteFromSpace, kDeletedPath };
AGENT_API extern const Layout kDeleteStorageRequest;

}  // namespace layout
