/*
 * Describes the backup payloads as tables of fields and reads or writes the NUL-terminated texts
 * that follow a fixed head. Both readers work on a copy of the caller's reader and move the real
 * one only after success.
 */
#include "agent/services/backup/backup_layouts.h"

#include <cstring>

bool TakeTerminatedText(WireReader& reader, std::string* text) {
  WireReader peek = reader;
  const char* start = peek.Take(0);
  // Searches only the bytes left, so a text without its NUL fails instead of running on. With
  // "ab", NUL, "c" left, length is 2, three bytes are taken and "c" remains.
  int left = reader.Remaining();
  const void* end = start ? memchr(start, '\0', static_cast<size_t>(left)) : nullptr;
  if (!end) return false;
  int length = static_cast<int>(static_cast<const char*>(end) - start);
  text->assign(start, static_cast<size_t>(length));
  reader.Take(length + 1);
  return true;
}

void PutTerminatedText(WireWriter& writer, const char* text) {
  const char* value = text ? text : "";
  writer.PutBytes(value, static_cast<int>(strlen(value)) + 1);
}

// The texts array needs room for textCount strings; after a failure some may already be
// overwritten, though the reader has not moved.
bool TakeTerminatedRecord(WireReader& reader, const TerminatedLayout& layout, RecordView* head, std::string* texts) {
  WireReader record = reader;
  if (!head->Take(record)) return false;
  for (int i = 0; i < layout.textCount; ++i)
    if (!TakeTerminatedText(record, &texts[i])) return false;
  reader = record;
  return true;
}

namespace backup_layout {
namespace {

constexpr FieldSpec Int32Field{FieldType::Int32, 4};

constexpr FieldSpec kSingleFields[] = {Int32Field};
constexpr FieldSpec kInvokeFields[] = {Int32Field, Int32Field, Int32Field, Int32Field};
constexpr FieldSpec kQueueFields[] = {Int32Field, Int32Field, Int32Field, Int32Field, Int32Field};
constexpr FieldSpec kHistoryFields[] = {Int32Field, Int32Field, Int32Field};
constexpr FieldSpec kChunkFields[] = {Int32Field, FieldSpec{FieldType::Text, kFileNameWidth}, Int32Field, Int32Field,
                                      Int32Field};

}  // namespace

const Layout kSingleValue("backup value", kSingleFields);
const Layout kInvokeHead("backup request head", kInvokeFields);
const TerminatedLayout kInvokeRequest{kInvokeHead, 3};
// Five integers and two texts make a record of at least 20 + 2 = 22 bytes, the size the parser's
// count check uses.
const Layout kQueueHead("backup queue record", kQueueFields);
const TerminatedLayout kQueueRecord{kQueueHead, 2};
const Layout kHistoryHead("backup history record", kHistoryFields);
const TerminatedLayout kHistoryRecord{kHistoryHead, 1};
const Layout kChunkHead("critical file chunk", kChunkFields);

}  // namespace backup_layout
