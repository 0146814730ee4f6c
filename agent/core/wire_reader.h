// Cuts a byte stream into whole messages, whatever segments the bytes arrive in
// (a reader is fed bytes and hands back whole messages). Whoever reads the socket
// asks where the next bytes go, receives into that space and commits what it
// got. Small reads land in an inbox that may hold the start of the next message
// too, so one receive usually brings a whole message; the rest of a large
// payload is received straight into the message's buffer. The header is checked
// before the message's buffer is allocated.
#pragma once
#include "agent/core/wire.h"

class MessageReader {
 public:
  enum class State { kNeedMore, kComplete, kBadLength };

  static const int kDefaultInboxSize = 4096;

  // Messages whose payload length is negative or above maxLength are refused.
  // A larger inbox takes more messages per receive (a size below 1 is the
  // default); one that cannot be allocated leaves the reader refusing, as
  // after a false length.
  explicit MessageReader(int maxLength, int inboxBytes = kDefaultInboxSize);
  void SetMaxLength(int max) { maxLength = max; }
  ~MessageReader();
  MessageReader(const MessageReader&) = delete;
  MessageReader& operator=(const MessageReader&) = delete;

  // Where the next received bytes go, and how many fit there (0 after a refused
  // length).
  char* Space();
  int SpaceSize() const;
  // Records count bytes written into the last Space().
  void Commit(int count);

  // Takes the next whole message out of the bytes received so far: kComplete
  // hands it out (the caller frees it with delete[]) with its total length.
  // After kBadLength the stream is out of step and stays refused until Reset.
  State Next(char** whole, int* total);
  // True while bytes of a message that is not yet whole are held.
  bool Partial() const { return headerHave > 0 || message != nullptr || inStart != inEnd; }
  // Forgets everything held.
  void Reset();

 private:
  bool ReceivesDirectly() const;
  int TakeFromInbox(char* dest, int wanted);

  int maxLength;
  int inboxSize;
  char* inbox;
  bool refused;
  int inStart = 0;  // received bytes not yet taken: inbox[inStart, inEnd)
  int inEnd = 0;
  bool lastSpaceDirect = false;
  char header[kHeaderSize] = {};
  int headerHave = 0;
  char* message = nullptr;  // header and payload, allocated once the header is in
  int length = 0;           // its payload length
  int payloadHave = 0;
};
