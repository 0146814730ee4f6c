/*
 * Computes where each field of a payload lies from a list of field types and widths, and reads or
 * builds records through those positions. A view must first be given its bytes by Take or Over; a
 * builder starts with a full-sized zeroed record that its setters fill in any order. Both ask the
 * layout for offsets with the coding's tag setting, so one table serves servers with and without
 * tags. The tables themselves stand at the end.
 */
#include "agent/services/common/layouts.h"

#include <cstring>

#include "agent/core/wire.h"

int Layout::Width(int index, bool tags) const {
  const FieldSpec& field = fields[index];
  switch (field.type) {
    case FieldType::Int32: return 4;
    case FieldType::Byte: return 1;
    // Only text fields grow with tags: a width of 257 takes 257 bytes without them and 290 with
    // the 33-byte tag.
    default: return TaggedWidth(field.width, tags);
  }
}

// Sums the widths of the fields before index, so an index equal to the count gives the record's
// size. In kAlertRecord the last number starts at 12 + 257 = 269 without tags and at 12 + 290 =
// 302 with them; offsets need not be multiples of four.
int Layout::Offset(int index, bool tags) const {
  int offset = 0;
  for (int i = 0; i < index; ++i) offset += Width(i, tags);
  return offset;
}

int Layout::Size(bool tags) const { return Offset(count, tags); }

bool ReadTextField(const char* field, int width, const TextCoding& coding, std::string* text) {
  // A conversion may need more bytes than the field has: room for four per byte.
  std::vector<char> dest(static_cast<size_t>(width) * 4 + 1);
  const char* read = ReadTaggedText(dest.data(), static_cast<int>(dest.size()), field, width, coding.tags, nullptr,
                                    coding.clientLocale);
  if (!read) {
    text->clear();
    return false;
  }
  text->assign(read);
  return true;
}

// After a failed Take bytes is null, so no field may be read.
bool RecordView::Take(WireReader& reader) {
  bytes = reader.Take(layout.Size(coding.tags));
  return bytes != nullptr;
}

int32_t RecordView::Int(int field) const { return GetInt32(At(field)); }

bool RecordView::Text(int field, std::string* text) const {
  return ReadTextField(At(field), layout.Field(field).width, coding, text);
}

// The text is converted in full first and cut afterwards, so destSize limits the converted length.
// A failed conversion leaves text empty, and copying it still terminates dest.
bool RecordView::TextInto(int field, char* dest, int destSize) const {
  std::string text;
  bool read = Text(field, &text);
  CopyWholeField(dest, text.c_str(), destSize, coding.clientLocale);
  return read;
}

// Counterpart of TextIn: text and locale obtained here can be sent back without a conversion.
void RecordView::OriginalInto(int field, char* dest, int destSize, char locale[33]) const {
  const char* at = At(field);
  if (coding.tags) {
    ReadField(locale, kLocaleWidth, at, kLocaleWidth);
    // Steps over the tag, since the field's width counts the text part alone.
    at += kLocaleWidth;
  } else {
    CopyField(locale, coding.clientLocale, kLocaleWidth);
  }
  ReadField(dest, destSize, at, layout.Field(field).width);
}

// Fields that are never set go out as zeros. The layout is kept by reference and must outlive the
// builder.
RecordBuilder::RecordBuilder(const Layout& recordLayout, const TextCoding& textCoding)
    : layout(recordLayout), coding(textCoding), bytes(static_cast<size_t>(recordLayout.Size(textCoding.tags)), 0) {}

RecordBuilder& RecordBuilder::Int(int field, int32_t value) {
  PutInt32(bytes.data() + layout.Offset(field, coding.tags), value);
  return *this;
}

RecordBuilder& RecordBuilder::Text(int field, const char* text) {
  // Takes the width of the text part, not Width(), which would count the tag twice.
  WriteTaggedText(bytes.data() + layout.Offset(field, coding.tags), text, layout.Field(field).width, coding.tags,
                  coding.clientLocale);
  return *this;
}

RecordBuilder& RecordBuilder::Byte(int field, char value) {
  bytes[static_cast<size_t>(layout.Offset(field, coding.tags))] = value;
  return *this;
}

RecordBuilder& RecordBuilder::TextIn(int field, const char* text, const char* locale) {
  char* at = bytes.data() + layout.Offset(field, coding.tags);
  if (coding.tags) {
    // Without tags the locale is not sent and the text starts at the field's first byte.
    CopyField(at, locale, kLocaleWidth);
    at += kLocaleWidth;
  }
  CopyField(at, text, layout.Field(field).width);
  return *this;
}

void RecordBuilder::AppendTo(WireWriter& writer) const { writer.PutBytes(bytes.data(), static_cast<int>(bytes.size())); }

namespace layout {
namespace {

constexpr FieldSpec Int32Field{FieldType::Int32, 4};
constexpr FieldSpec TextField(int width) { return FieldSpec{FieldType::Text, width}; }

// The entries of each array must stand in the order of the matching enum in the header, whose
// enumerators are used as field indexes.
constexpr FieldSpec kStatusFields[] = {Int32Field};
constexpr FieldSpec kStateFields[] = {Int32Field, Int32Field};
constexpr FieldSpec kChangeFields[] = {Int32Field};
constexpr FieldSpec kLockFields[] = {TextField(kNameWidth), TextField(kMachineWidth)};
constexpr FieldSpec kOwnerFields[] = {Int32Field, TextField(kNameWidth), TextField(kMachineWidth)};
constexpr FieldSpec kListFields[] = {Int32Field, Int32Field};
constexpr FieldSpec kUserFields[] = {TextField(kNameWidth)};
constexpr FieldSpec kSessionFields[] = {Int32Field, TextField(kSessionNameWidth), TextField(kSessionNameWidth),
                                        Int32Field, Int32Field};
constexpr FieldSpec kIdFields[] = {Int32Field};
// The zero-width text stands for the tag alone: the head takes 8 bytes without tags and 41 with
// them, and the statement starts right after it.
constexpr FieldSpec kSqlFields[] = {Int32Field, Int32Field, TextField(0)};
constexpr FieldSpec kDialogueFields[] = {Int32Field, Int32Field, Int32Field};
constexpr FieldSpec kAlertFields[] = {Int32Field, Int32Field, Int32Field, TextField(kLongTextWidth), Int32Field};
constexpr FieldSpec kAreaTextFields[] = {TextField(kLongTextWidth)};
// Overlays the 257-byte text field of an alert: 4 + 253 = 257 without tags, and 4 + 33 + 253 = 290
// with them, the same as that field's width in both cases.
constexpr FieldSpec kAreaLongTextFields[] = {Int32Field, TextField(kAlertLongTextWidth)};
constexpr FieldSpec kAreaLongFields[] = {Int32Field};
constexpr FieldSpec kClearFields[] = {Int32Field, Int32Field};
constexpr FieldSpec kSetupFields[] = {Int32Field, Int32Field, Int32Field, Int32Field, Int32Field};
constexpr FieldSpec kNotificationFields[] = {Int32Field};
constexpr FieldSpec kExecuteFields[] = {TextField(kLongTextWidth)};
constexpr FieldSpec kPanicFields[] = {Int32Field};
constexpr FieldSpec kPanicUserFields[] = {TextField(kLongTextWidth)};
constexpr FieldSpec kModifyFields[] = {Int32Field, Int32Field, Int32Field, Int32Field, Int32Field};
constexpr FieldSpec kValidateFields[] = {TextField(kLongTextWidth)};

}  // namespace

// Each layout keeps a pointer to its array, which lasts as long as the program. The constexpr
// constructor lets them be initialised before any dynamic initialisation runs.
const Layout kStatusHead("status", kStatusFields);
const Layout kStateMessage("engine state", kStateFields);
// Shares the two-number array with kStateMessage, so a change to that array alters both messages.
const Layout kStatusValue("status and value", kStateFields);
const Layout kChangeRequest("engine state change", kChangeFields);
const Layout kLockRequest("lock request", kLockFields);
const Layout kLockRefusal("lock refusal", kOwnerFields);
const Layout kListHead("list head", kListFields);
const Layout kUserRecord("user", kUserFields);
const Layout kSessionRecord("session", kSessionFields);
const Layout kIdRequest("id request", kIdFields);
const Layout kSqlHead("sql reply head", kSqlFields);
const Layout kDialogueHead("dialogue head", kDialogueFields);
const Layout kAlertRecord("alert", kAlertFields);
const Layout kAreaTextOnly("alert argument: text", kAreaTextFields);
const Layout kAreaLongThenText("alert argument: number and text", kAreaLongTextFields);
const Layout kAreaLongOnly("alert argument: number", kAreaLongFields);
const Layout kAlertClear("alert cleared", kClearFields);
const Layout kSetupRecord("alert setup", kSetupFields);
const Layout kNotificationHead("notification kind", kNotificationFields);
const Layout kExecuteNotification("execute notification", kExecuteFields);
const Layout kPanicHead("panic user count", kPanicFields);
const Layout kPanicUser("panic user", kPanicUserFields);
const Layout kModifyHead("alert setup change", kModifyFields);
const Layout kValidateRequest("program name", kValidateFields);

}  // namespace layout
