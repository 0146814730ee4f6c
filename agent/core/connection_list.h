// The agent's list of open connections, walked by the update receiver thread.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/core/named_array.h"
#include "agent/core/transport.h"

class AGENT_API ConnectionList : public NamedArray<ServerConnection> {
 public:
  ~ConnectionList();

  void Add(ServerConnection* connection);
  // Takes the first connection of that server out of the list; null when none.
  ServerConnection* Take(const char* serverName);
  // Takes that connection out of the list; false when it is not listed.
  bool Remove(ServerConnection* connection);
  // Deletes every connection and empties the list.
  void DeleteAll();
};
