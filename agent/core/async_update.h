// A message that a Server Agent pushed, on its way from the receiver thread to
// the service that handles it: the whole message (header and payload) in one
// owned buffer, its length, and the connection it came on.
#pragma once
#include "agent/core/agent_api.h"
#include "framework/object.h"

class AGENT_API AsyncUpdate : public CObject {
 public:
  // Takes ownership of a buffer allocated with new[]; connection is the serial
  // of the connection it came on (0: none, then it reaches no server).
  AsyncUpdate(char* message, int length, unsigned connectionSerial = 0)
      : buffer(message), total(length), connection(connectionSerial) {}
  ~AsyncUpdate() override;
  AsyncUpdate(const AsyncUpdate&) = delete;
  AsyncUpdate& operator=(const AsyncUpdate&) = delete;

  char* buffer;
  int total;
  unsigned connection;
};
