/*
 * Turns integers, text and headers into the bytes of a message and back, on buffers the caller
 * owns. The integer and field functions are the base: header functions combine them at fixed
 * offsets, and the tagged text functions put a locale name in front of a field. Text is cut to fit
 * when written, between characters where a locale is at hand, and is converted only when read
 * under a foreign tag. No state is kept between calls.
 */
#include "agent/core/wire.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "vdrlloc/vdrlloc.h"

// Shifting an unsigned copy byte by byte gives the same order on any host and needs no alignment
// of dest: 7043 (0x1B83) becomes 83 1B 00 00, and -1 becomes four FF bytes.
void PutInt32(void* dest, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  unsigned char* p = static_cast<unsigned char*>(dest);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

int32_t GetInt32(const void* src) {
  const unsigned char* p = static_cast<const unsigned char*>(src);
  uint32_t v = 0;
  // Each byte is widened as unsigned before the shift, so a byte of 0x80 or more does not spread
  // its sign over the higher ones.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

void CopyField(char* dest, const char* text, int width) {
  if (width <= 0) return;
  // Looking at no more than width - 1 bytes leaves room for a NUL: of 25 characters in a field of
  // 19, 18 are copied and one zero follows. The cut counts bytes, so it can split a double-byte
  // character.
  size_t length = text ? strnlen(text, static_cast<size_t>(width - 1)) : 0;
  if (length) memcpy(dest, text, length);
  memset(dest + length, 0, static_cast<size_t>(width) - length);
}

namespace {

// Without a locale: the process's ANSI code page, a lead byte and its trail
// making one character.
int WholeAnsiLength(const char* text, int length, int maxBytes) {
  int at = 0;
  while (at < length) {
    // A lead byte that is the last byte of the text has no trail and counts as one. With maxBytes
    // 4, a single byte followed by double-byte characters gives 1, then 3, and stops there because
    // 5 would not fit.
    int step = IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < length ? 2 : 1;
    if (at + step > maxBytes) break;
    at += step;
  }
  return at;
}

}  // namespace

int WholeCharacterLength(const char* text, int length, int maxBytes, const char* locale) {
  if (length <= maxBytes) return length;
  if (maxBytes <= 0) return 0;
  // A conversion from the code set into itself produces whole characters
  // only, as many as fit.
  VdrlConverter* converter = nullptr;
  if (!locale || !locale[0] || VdrlLocOpenConverter(nullptr, &converter, locale, locale, nullptr, 0) < 0 ||
      !converter)
    return WholeAnsiLength(text, length, maxBytes);
  // The converted bytes are thrown away; the buffer's size is what limits how far the converter
  // gets, and the consumed count is the answer.
  std::vector<char> scratch(static_cast<size_t>(maxBytes));
  int at = 0;
  while (at < maxBytes) {
    int consumed = length - at;
    int produced = maxBytes - at;
    int result = VdrlLocConvert(converter, text + at, &consumed, scratch.data(), &produced);
    at += consumed;
    // Success and a full buffer both end the loop; only a bad or unmappable byte is stepped over,
    // and the next round then has that much less room.
    if (result != VDRLLOC_E_INVALID_SEQUENCE && result != VDRLLOC_E_UNMAPPABLE) break;
    ++at;  // a byte that begins no character stands alone
  }
  VdrlLocCloseConverter(converter);
  return at < maxBytes ? at : maxBytes;
}

void CopyWholeField(char* dest, const char* text, int width, const char* locale) {
  if (width <= 0) return;
  // Looking one byte further than fits tells a text of exactly width - 1 bytes, copied as it is,
  // from a longer one, which must be cut.
  int length = text ? static_cast<int>(strnlen(text, static_cast<size_t>(width))) : 0;
  if (length > width - 1) length = WholeCharacterLength(text, static_cast<int>(strlen(text)), width - 1, locale);
  if (length) memcpy(dest, text, static_cast<size_t>(length));
  memset(dest + length, 0, static_cast<size_t>(width - length));
}

void ReadField(char* dest, int destSize, const char* field, int width) {
  if (destSize <= 0) return;
  // The field need not hold a NUL: one filled to its last byte ends at width. Both limits apply,
  // so the shorter of field and dest decides.
  size_t length = width > 0 ? strnlen(field, static_cast<size_t>(width)) : 0;
  if (length > static_cast<size_t>(destSize - 1)) length = static_cast<size_t>(destSize - 1);
  memcpy(dest, field, length);
  dest[length] = '\0';
}

// A machine name takes 257 bytes plain and 290 with its tag; a width of 0 with tags still takes
// the 33 of the tag.
int TaggedWidth(int width, bool tags) { return tags ? width + kLocaleWidth : width; }

// dest must have room for TaggedWidth(width, tags) bytes, since all of them are written, zero fill
// included.
void WriteTaggedText(char* dest, const char* text, int width, bool tags, const char* clientLocale) {
  if (!tags) {
    CopyWholeField(dest, text, width, clientLocale);
    return;
  }
  CopyField(dest, clientLocale, kLocaleWidth);
  if (width > 0) CopyWholeField(dest + kLocaleWidth, text, width, clientLocale);
}

namespace {

// Converts the text of a field (up to its first NUL: the zero fill converts to
// nothing visible) from the tag's code set into the client's. The NUL goes after
// the bytes produced, inside dest; a text that does not fit fails.
char* ConvertText(char* dest, int destSize, const char* text, int width, const char* tag,
                  const char* clientLocale) {
  // The tag comes from the wire and may lack a NUL, so the converter gets a terminated copy.
  char source[kLocaleWidth];
  ReadField(source, sizeof source, tag, kLocaleWidth);
  VdrlConverter* converter = nullptr;
  if (VdrlLocOpenConverter(nullptr, &converter, clientLocale, source, nullptr, 0) < 0 || !converter) return nullptr;
  int consumed = width > 0 ? static_cast<int>(strnlen(text, static_cast<size_t>(width))) : 0;
  int produced = destSize - 1;
  int result = VdrlLocConvert(converter, text, &consumed, dest, &produced);
  VdrlLocCloseConverter(converter);
  // A partly converted text counts as a failure too; dest is then not terminated here and must not
  // be used.
  if (result != 0) return nullptr;
  dest[produced] = '\0';
  return dest;
}

}  // namespace

char* ReadTaggedText(char* dest, int destSize, const char* field, int width, bool tags, char* tagCopy,
                     const char* clientLocale) {
  if (!tags) {
    ReadField(dest, destSize, field, width);
    return dest;
  }
  // The tag is copied raw, all 33 bytes, without adding a terminator, and before the text is read,
  // so the caller has it even when conversion fails.
  if (tagCopy) memcpy(tagCopy, field, kLocaleWidth);
  const char* text = field + kLocaleWidth;
  // Equal locale names need no converter: the text is copied, and cut if too long, whereas a
  // converted text that does not fit gives null.
  if (strncmp(field, clientLocale ? clientLocale : "", kLocaleWidth) == 0) {
    ReadField(dest, destSize, text, width);
    return dest;
  }
  if (destSize <= 0) return nullptr;
  return ConvertText(dest, destSize, text, width, field, clientLocale ? clientLocale : "");
}

// The fields adjoin without padding: 4 bytes of code, 19 of name from offset 4, and 4 of length
// from 23 make the 27.
void WriteHeader(char* dest, int32_t code, const char* serverName, int32_t length) {
  PutInt32(dest + kHeaderCodeOffset, code);
  CopyField(dest + kHeaderNameOffset, serverName, kNameWidth);
  PutInt32(dest + kHeaderLengthOffset, length);
}

MessageHeader ReadHeader(const char* src) {
  MessageHeader header;
  header.code = GetInt32(src + kHeaderCodeOffset);
  ReadField(header.serverName, sizeof header.serverName, src + kHeaderNameOffset, kNameWidth);
  // The length is taken as sent, negative or huge; whoever allocates by it must check it first.
  header.length = GetInt32(src + kHeaderLengthOffset);
  return header;
}

char* BuildMessage(int32_t code, const char* serverName, const void* payload, int32_t length) {
  // A negative length is treated as an empty payload, so the header written and the size allocated
  // agree.
  if (length < 0) length = 0;
  char* message = new char[kHeaderSize + static_cast<size_t>(length)];
  WriteHeader(message, code, serverName, length);
  if (length && payload)
    memcpy(message + kHeaderSize, payload, static_cast<size_t>(length));
  else if (length)
    memset(message + kHeaderSize, 0, static_cast<size_t>(length));
  return message;
}
