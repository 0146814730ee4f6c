/*
 * Defines the field tables of the space and storage messages and wraps each in a named Layout,
 * which the parsers read through and the request builders fill. The enums in the header serve as
 * positions in these tables, so the order of entries here and there must stay the same.
 */
#include "agent/services/storage/storage_layouts.h"

namespace layout {
namespace {

constexpr FieldSpec Int32Field{FieldType::Int32, 4};
constexpr FieldSpec ByteField{FieldType::Byte, 1};
constexpr FieldSpec SpaceName{FieldType::Text, kSpaceNameWidth};
constexpr FieldSpec Path{FieldType::Text, kPathWidth};

// Order follows SpaceRecordField: kSpaceMultiple is 3, the fourth entry and the first of three
// integers. An entry added or moved here without its enumerator shifts the meaning of those after
// it.
constexpr FieldSpec kSpaceRecordFields[] = {SpaceName,  ByteField,  ByteField, Int32Field,
                                            Int32Field, Int32Field, Path,      Path};
constexpr FieldSpec kStorageHeadFields[] = {SpaceName, Int32Field};
constexpr FieldSpec kStorageRecordFields[] = {Path, Int32Field, Int32Field, Path};
constexpr FieldSpec kAddSpaceFields[] = {SpaceName, ByteField, ByteField, Int32Field, Path, Int32Field, Path};
constexpr FieldSpec kAddStorageFields[] = {SpaceName, Path, Int32Field, Path};
constexpr FieldSpec kMirroringHeadFields[] = {SpaceName, Int32Field};
constexpr FieldSpec kMirrorPairFields[] = {Path, Path};
constexpr FieldSpec kDeleteStorageFields[] = {SpaceName, Path};

}  // namespace

const Layout kSpaceRecord("space", kSpaceRecordFields);
const Layout kStorageListHead("storage list head", kStorageHeadFields);
const Layout kStorageRecord("storage", kStorageRecordFields);
const Layout kAddSpaceRequest("new space", kAddSpaceFields);
const Layout kAddStorageRequest("new storage", kAddStorageFields);
const Layout kMirroringHead("mirroring head", kMirroringHeadFields);
const Layout kMirrorPair("mirror pair", kMirrorPairFields);
const Layout kDeleteStorageRequest("storage deletion", kDeleteStorageFields);

}  // namespace layout
