// The message format spoken with the Server Agents: a 27-byte header (code,
// server name, payload length) and payloads made of little-endian 32-bit integers
// at any offset, fixed-width NUL-terminated text fields, and text fields that
// carry the name of their locale in front when the server uses tags.
//
// This file parses and builds buffers only; it knows no socket. It is shared by
// admagent.dll and the Server Agent simulator.
#pragma once
#include <cstdint>

constexpr int kHeaderSize = 27;
constexpr int kHeaderCodeOffset = 0;
constexpr int kHeaderNameOffset = 4;
constexpr int kHeaderLengthOffset = 23;

// Widths of the plain text fields in use (text, NUL, zero fill).
constexpr int kNameWidth = 19;      // servers, users, databases: 18 characters at most
constexpr int kVersionWidth = 16;   // version texts
constexpr int kLocaleWidth = 33;    // locale names, and the tag of a tagged field
constexpr int kMachineWidth = 257;  // machine names

// Every reply payload starts with this int32; 0 is success.
constexpr int kStatusSize = 4;

void PutInt32(void* dest, int32_t value);
int32_t GetInt32(const void* src);

// Writes the plain text field of that width: the text cut to width - 1 bytes, a
// NUL, zeros up to the width. A null text is written as the empty text.
void CopyField(char* dest, const char* text, int width);
// The length of the longest start of text (length bytes) that is at most
// maxBytes long and ends between two characters of the code set of that
// locale; a byte that begins no character of it counts as one. Without a
// locale the library can convert, the characters are the process's ANSI code
// page's.
int WholeCharacterLength(const char* text, int length, int maxBytes, const char* locale);
// CopyField that cuts a text too long for the field only between two
// characters of the locale's code set.
void CopyWholeField(char* dest, const char* text, int width, const char* locale);
// Copies the text of a plain field (up to its first NUL, never past the width)
// into dest, cut to destSize - 1 bytes and NUL-terminated; nothing when destSize is 0.
void ReadField(char* dest, int destSize, const char* field, int width);

// The bytes a text field of that width takes on the wire.
int TaggedWidth(int width, bool tags);

// Writes a text field: the plain field when tags are off; with tags, the client's
// locale as a 33-byte tag and then (for a width above 0) the plain field. The text
// is never converted: it goes in the client's own code set, named by the tag, and
// is cut (when too long) between two of its characters.
void WriteTaggedText(char* dest, const char* text, int width, bool tags, const char* clientLocale);

// Reads a text field of TaggedWidth(width, tags) bytes at field into dest (of
// destSize bytes), converting it into the client's code set when its tag names
// another locale; tagCopy (33 bytes), when given, receives the tag. Null when the
// text cannot be read in the client's code set.
char* ReadTaggedText(char* dest, int destSize, const char* field, int width, bool tags, char* tagCopy,
                     const char* clientLocale);

struct MessageHeader {
  int32_t code;
  char serverName[kNameWidth];
  int32_t length;  // payload bytes; the whole message is kHeaderSize + length
};

// Writes a header: code, the server name as a field of width 19, the length.
void WriteHeader(char* dest, int32_t code, const char* serverName, int32_t length);
// Reads the header at src (kHeaderSize bytes); the name is always terminated.
MessageHeader ReadHeader(const char* src);

// One allocation holding the header and a copy of the payload (zeros when the
// payload is null); the caller frees it with delete[].
char* BuildMessage(int32_t code, const char* serverName, const void* payload, int32_t length);
