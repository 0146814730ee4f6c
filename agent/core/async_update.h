// A message that a Server Agent pushed, on its way from the receiver thread to
// the service that handles it: the whole message (header and payload) in one
// owned buffer, and its length.
#pragma once
#include "agent/core/agent_api.h"
#include "framework/object.h"

class AGENT_API AsyncUpdate : public CObject {
 public:
  // Takes ownership of a buffer allocated with new[].
  AsyncUpdate(char* message, int length) : buffer(message), total(length) {}
  ~AsyncUpdate() override;
  AsyncUpdate(const AsyncUpdate&) = delete;
  AsyncUpdate& operator=(const AsyncUpdate&) = delete;

  char* buffer;
  int total;
};
