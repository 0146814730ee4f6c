// Cursors over payloads: a reader that checks every field against the bytes
// received, and a writer that lays fields out one after another.
#pragma once
#include <cstdint>
#include <vector>

#include "agent/core/wire.h"

class WireReader {
 public:
  WireReader(const char* data, int size) : next(data), left(size > 0 ? size : 0) {}
  // A reader over the payload of a whole message (header included in total).
  static WireReader Payload(const char* message, int total);

  int Remaining() const { return left; }
  // The next count bytes, or null (and nothing consumed) when fewer are left.
  const char* Take(int count);
  bool ReadInt32(int32_t* value);
  // Reads a plain field of that width into dest (cut to destSize - 1).
  bool ReadText(char* dest, int destSize, int width);

 private:
  const char* next;
  int left;
};

class WireWriter {
 public:
  void PutInt32(int32_t value);
  void PutText(const char* text, int width);
  void PutTagged(const char* text, int width, bool tags, const char* clientLocale);
  void PutBytes(const void* data, int count);

  const char* Data() const { return bytes.data(); }
  int Size() const { return static_cast<int>(bytes.size()); }

 private:
  char* Extend(int count);
  std::vector<char> bytes;
};
