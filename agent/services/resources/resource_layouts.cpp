/*
 * Describes the payloads as tables of field types and widths, from which the parsers take record
 * sizes and field positions. Each table lists its fields in wire order, and the header's enums
 * index them by position, so a table and its enum must change together. Widths leave out the
 * locale tag that may precede a text.
 */
#include "agent/services/resources/resource_layouts.h"

#include "agent/core/wire.h"

namespace layout {
namespace {

constexpr FieldSpec Int32Field{FieldType::Int32, 4};
constexpr FieldSpec TextField(int width) { return FieldSpec{FieldType::Text, width}; }

// Untagged, the widths add up to 4 + 4 + 4 + 257 = 269 bytes.
constexpr FieldSpec kDriveFields[] = {TextField(kDriveLetterWidth), Int32Field, Int32Field, TextField(kUncNameWidth)};
constexpr FieldSpec kDatabaseFields[] = {TextField(kNameWidth)};
constexpr FieldSpec kSpaceDatabasesFields[] = {Int32Field, TextField(kSpaceNameWidth)};
constexpr FieldSpec kCountFields[] = {Int32Field};
constexpr FieldSpec kSpaceNameFields[] = {TextField(kSpaceNameWidth)};
constexpr FieldSpec kSchemaRequestFields[] = {TextField(kNameWidth)};
constexpr FieldSpec kFileTypeFields[] = {Int32Field};
constexpr FieldSpec kAdjustFields[] = {Int32Field, Int32Field};
constexpr FieldSpec kSchemaReportFields[] = {Int32Field, TextField(kNameWidth)};
// The last text goes unused but must stay in the table, or the text block after it would be read
// 257 bytes too early.
constexpr FieldSpec kFileReportFields[] = {Int32Field, Int32Field, TextField(kFileNameWidth),
                                           TextField(kSkippedTextWidth)};
constexpr FieldSpec kTextBlockFields[] = {Int32Field};

}  // namespace

// The extern declarations in the header give these const objects external linkage; without them
// each would be private to this source.
const Layout kDriveRecord("drive", kDriveFields);
const Layout kDatabaseRecord("database name", kDatabaseFields);
const Layout kSpaceDatabasesHead("space databases head", kSpaceDatabasesFields);
const Layout kCountField("count", kCountFields);
const Layout kSpaceNameRequest("space name", kSpaceNameFields);
const Layout kSchemaRequest("schema request", kSchemaRequestFields);
const Layout kFileTypeRequest("file type", kFileTypeFields);
const Layout kAdjustRequest("configuration adjustment", kAdjustFields);
const Layout kSchemaReportHead("schema report head", kSchemaReportFields);
const Layout kFileReportHead("file snapshot report head", kFileReportFields);
const Layout kTextBlockHead("report text length", kTextBlockFields);

}  // namespace layout
