// The models' small helpers for the bytes of payloads: integers written and
// read at an offset (a read past the payload gives 0, as a short request is
// answered like one that asks for nothing).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "agent/core/wire.h"
#include "agent/core/wire_cursor.h"

namespace agentsim {

// The values as 32-bit little-endian integers, one after the other.
inline std::string Ints(std::initializer_list<int32_t> values) {
  WireWriter out;
  for (int32_t v : values) out.PutInt32(v);
  return std::string(out.Data(), static_cast<size_t>(out.Size()));
}

inline int32_t IntAt(const std::string& payload, size_t offset) {
  return payload.size() >= offset + 4 ? GetInt32(payload.data() + offset) : 0;
}

}  // namespace agentsim
