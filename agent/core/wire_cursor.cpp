/*
 * Walks a payload field by field and builds one the same way. Every read goes through Take, which
 * checks the bytes left, and every write through Extend, which grows the buffer. The reader only
 * points into the caller's message, which must outlive it.
 */
#include "agent/core/wire_cursor.h"

#include <cstring>

WireReader WireReader::Payload(const char* message, int total) {
  // A message shorter than its header gives an empty reader, so the first field read fails.
  return total >= kHeaderSize ? WireReader(message + kHeaderSize, total - kHeaderSize) : WireReader(message, 0);
}

const char* WireReader::Take(int count) {
  if (count < 0 || count > left) return nullptr;
  const char* field = next;
  next += count;
  left -= count;
  return field;
}

bool WireReader::ReadInt32(int32_t* value) {
  const char* field = Take(4);
  // On failure value is untouched and the position stays where it was.
  if (!field) return false;
  *value = GetInt32(field);
  return true;
}

bool WireReader::ReadText(char* dest, int destSize, int width) {
  const char* field = Take(width);
  if (!field) return false;
  ReadField(dest, destSize, field, width);
  return true;
}

char* WireWriter::Extend(int count) {
  size_t at = bytes.size();
  bytes.resize(at + static_cast<size_t>(count));
  // The pointer is good only until the next Extend, because growing the vector may move its bytes.
  return bytes.data() + at;
}

void WireWriter::PutInt32(int32_t value) { ::PutInt32(Extend(4), value); }

void WireWriter::PutText(const char* text, int width) { CopyField(Extend(width), text, width); }

void WireWriter::PutTagged(const char* text, int width, bool tags, const char* clientLocale) {
  WriteTaggedText(Extend(TaggedWidth(width, tags)), text, width, tags, clientLocale);
}

void WireWriter::PutBytes(const void* data, int count) {
  if (count > 0) memcpy(Extend(count), data, static_cast<size_t>(count));
}
