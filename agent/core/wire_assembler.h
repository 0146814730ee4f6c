// Reassembles whole messages from the bytes of a stream, whatever segments they
// arrive in. The reader of a socket asks where the next bytes go, receives into
// that space directly and commits what it got; the header is checked before the
// message's buffer is allocated, and the payload is received straight into it.
#pragma once
#include "agent/core/wire.h"

class MessageAssembler {
 public:
  enum class State { kNeedMore, kComplete, kBadLength };

  // Messages whose payload length is negative or above maxLength are refused.
  explicit MessageAssembler(int maxLength) : maxLength(maxLength) {}
  ~MessageAssembler() { delete[] message; }
  MessageAssembler(const MessageAssembler&) = delete;
  MessageAssembler& operator=(const MessageAssembler&) = delete;

  // Where the next received bytes go, and how many the current message still
  // needs (never more, so a read never takes bytes of the next message).
  char* Space();
  int SpaceSize() const;
  // Records count bytes written into Space().
  State Commit(int count);
  State Current() const { return state; }
  // True once a byte of a message that is not yet complete has arrived.
  bool Started() const { return received > 0 && state == State::kNeedMore; }
  // The payload length of the header received so far (once 27 bytes are in).
  int Length() const { return length; }

  // Hands out the complete message (the caller frees it with delete[]) and its
  // total length, and gets ready for the next one. Null unless complete.
  char* Take(int* total);
  // Forgets a message in progress (after a refused length, or a broken stream).
  void Reset();

 private:
  int maxLength;
  State state = State::kNeedMore;
  char header[kHeaderSize] = {};
  char* message = nullptr;  // header and payload, once the header is in
  int length = 0;           // payload bytes
  int received = 0;         // bytes of this message so far, header included
};
