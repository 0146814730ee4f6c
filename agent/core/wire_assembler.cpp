/*
 * Collects one message at a time, first into the fixed header buffer and then into an allocation
 * of the exact size. A caller loops over Space, SpaceSize and Commit until the state changes, then
 * calls Take, or Reset after a refusal. Both end states stay until then and offer no space.
 */
#include "agent/core/wire_assembler.h"

#include <cstring>
#include <new>

char* MessageAssembler::Space() {
  if (state != State::kNeedMore) return nullptr;
  return message ? message + received : header + received;
}

int MessageAssembler::SpaceSize() const {
  if (state != State::kNeedMore) return 0;
  return message ? kHeaderSize + length - received : kHeaderSize - received;
}

MessageAssembler::State MessageAssembler::Commit(int count) {
  // A count outside the space offered changes nothing, so received cannot run past the buffer.
  if (state != State::kNeedMore || count <= 0 || count > SpaceSize()) return state;
  received += count;
  if (!message && received == kHeaderSize) {
    length = GetInt32(header + kHeaderLengthOffset);
    if (length < 0 || length > maxLength) return state = State::kBadLength;
    message = new (std::nothrow) char[kHeaderSize + static_cast<size_t>(length)];
    if (!message) return state = State::kBadLength;
    memcpy(message, header, kHeaderSize);
  }
  // An empty payload completes in the same call as its header, as 27 equals 27 + 0.
  if (message && received == kHeaderSize + length) state = State::kComplete;
  return state;
}

char* MessageAssembler::Take(int* total) {
  if (state != State::kComplete) return nullptr;
  char* whole = message;
  if (total) *total = kHeaderSize + length;
  // Ownership has passed to the caller; without this, Reset would delete the buffer being
  // returned.
  message = nullptr;
  Reset();
  return whole;
}

void MessageAssembler::Reset() {
  delete[] message;
  message = nullptr;
  state = State::kNeedMore;
  length = 0;
  received = 0;
}
