// The agent's table of connected servers, in order of connection, and the pin
// that keeps one of them alive while a call uses it.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/core/dbserver.h"
#include "agent/core/named_array.h"

class AGENT_API ServerTable : public NamedArray<DBServer> {
 public:
  ~ServerTable();

  // The server of that name (exact comparison) and its index; null when absent.
  DBServer* Find(const char* name, int* index = nullptr);
  // Appends the server and takes the table's reference on it.
  void Add(DBServer* server);
  // Takes the named server out of the table and drops the table's reference.
  void Remove(const char* name);
  // Shut-down: destroys every server whatever its reference count.
  void DestroyAll();
};

// A server found for one call. While the pin lives, the server object (and so
// its services) stays valid even when another thread disconnects it meanwhile;
// the last pin of a server released meanwhile destroys it.
class AGENT_API ServerPin {
 public:
  ServerPin() = default;
  ServerPin(ServerTable* table, DBServer* server);  // caller holds the table lock
  ~ServerPin() { Reset(); }
  ServerPin(ServerPin&& other) noexcept : table(other.table), server(other.server) {
    other.table = nullptr;
    other.server = nullptr;
  }
  ServerPin& operator=(ServerPin&& other) noexcept;
  ServerPin(const ServerPin&) = delete;
  ServerPin& operator=(const ServerPin&) = delete;

  DBServer* get() const { return server; }
  DBServer* operator->() const { return server; }
  explicit operator bool() const { return server != nullptr; }
  void Reset();

 private:
  ServerTable* table = nullptr;
  DBServer* server = nullptr;
};

// The connected server of that name, pinned for the caller. On a miss: status
// 7025, log message 60009 ("Cannot find dbserver name."), an empty pin.
AGENT_EXPORT ServerPin FindServer(const char* name, int* status);
