/*
 * Gathers received bytes in an inbox and cuts messages out of it, switching to the message's own
 * buffer for long payloads. After each receive into Space and its Commit, Next is to be called
 * until it no longer returns kComplete; by kNeedMore it has emptied the inbox, which makes room
 * for the next receive.
 */
#include "agent/core/wire_reader.h"

#include <cstring>
#include <new>

MessageReader::MessageReader(int maxLength, int inboxBytes)
    : maxLength(maxLength),
      inboxSize(inboxBytes > 0 ? inboxBytes : kDefaultInboxSize),
      inbox(new (std::nothrow) char[inboxSize]),
      refused(!inbox) {
  if (!inbox) inboxSize = 0;
}

MessageReader::~MessageReader() {
  delete[] message;
  delete[] inbox;
}

bool MessageReader::ReceivesDirectly() const {
  // With a 4096-byte inbox and a payload of 10000, the first full receive brings 27 + 4069 bytes;
  // the 5931 left go straight to the message. Once fewer than 4096 are missing, the inbox serves
  // again and may catch the next message's start.
  return message && inStart == inEnd && length - payloadHave >= inboxSize;
}

char* MessageReader::Space() {
  if (refused) return nullptr;
  // Commit relies on this choice to know which counter to advance, so each Commit must follow the
  // Space call whose bytes it records.
  lastSpaceDirect = ReceivesDirectly();
  if (lastSpaceDirect) return message + kHeaderSize + payloadHave;
  if (inStart == inEnd) inStart = inEnd = 0;
  if (inEnd == inboxSize && inStart > 0) {
    memmove(inbox, inbox + inStart, static_cast<size_t>(inEnd - inStart));
    inEnd -= inStart;
    inStart = 0;
  }
  return inbox + inEnd;
}

int MessageReader::SpaceSize() const {
  if (refused) return 0;
  if (ReceivesDirectly()) return length - payloadHave;
  int free = inboxSize - inEnd;
  return free > 0 ? free : inStart;  // Space() moves the held bytes to the front
}

void MessageReader::Commit(int count) {
  if (refused || count <= 0) return;
  if (lastSpaceDirect)
    payloadHave += count;
  else
    inEnd += count;
}

int MessageReader::TakeFromInbox(char* dest, int wanted) {
  int count = inEnd - inStart < wanted ? inEnd - inStart : wanted;
  memcpy(dest, inbox + inStart, static_cast<size_t>(count));
  inStart += count;
  return count;
}

MessageReader::State MessageReader::Next(char** whole, int* total) {
  if (refused) return State::kBadLength;
  if (!message) {
    // The header may arrive in pieces: headerHave keeps the count between calls, and only the
    // missing bytes are taken.
    headerHave += TakeFromInbox(header + headerHave, kHeaderSize - headerHave);
    if (headerHave < kHeaderSize) return State::kNeedMore;
    length = GetInt32(header + kHeaderLengthOffset);
    if (length < 0 || length > maxLength) {
      refused = true;
      return State::kBadLength;
    }
    message = new (std::nothrow) char[kHeaderSize + static_cast<size_t>(length)];
    if (!message) {
      refused = true;
      return State::kBadLength;
    }
    memcpy(message, header, kHeaderSize);
    payloadHave = 0;
  }
  payloadHave += TakeFromInbox(message + kHeaderSize + payloadHave, length - payloadHave);
  if (payloadHave < length) return State::kNeedMore;
  *whole = message;
  if (total) *total = kHeaderSize + length;
  message = nullptr;
  headerHave = 0;
  length = 0;
  payloadHave = 0;
  return State::kComplete;
}

void MessageReader::Reset() {
  delete[] message;
  message = nullptr;
  // A reader without an inbox stays refused, since a reset does not allocate one.
  refused = inboxSize == 0;
  inStart = inEnd = 0;
  headerHave = 0;
  length = 0;
  payloadHave = 0;
}
