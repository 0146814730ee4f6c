/*
 * Holds the connected servers and hands them out pinned. FindServer looks a server up and pins it
 * under one hold of the table's lock, so no other thread can release it in between. Reset takes
 * the same lock to drop the pin, which may destroy a server that was removed meanwhile.
 */
#include "agent/core/server_table.h"

#include "agent/core/client_agent.h"
#include "agent/core/client_log.h"
#include "agent/core/process_objects.h"
#include "agent/core/status_codes.h"
#include "agent/res/admagent_ids.h"

ServerTable::~ServerTable() { DestroyAll(); }

DBServer* ServerTable::Find(const char* name, int* index) {
  CSingleLock guard(lock);
  int i = IndexOf(name);
  if (index) *index = i;
  return i < 0 ? nullptr : items.GetAt(i);
}

void ServerTable::Add(DBServer* server) {
  CSingleLock guard(lock);
  items.Add(server);
  server->AddRef();
}

void ServerTable::Remove(const char* name) {
  CSingleLock guard(lock);
  int i = IndexOf(name);
  if (i < 0) return;
  DBServer* server = items.GetAt(i);
  // Taken off the list before Release, which may delete the server.
  items.RemoveAt(i);
  server->Release();
}

void ServerTable::DestroyAll() {
  CSingleLock guard(lock);
  for (int i = 0; i < items.GetSize(); ++i) delete items.GetAt(i);
  items.RemoveAll();
}

ServerPin::ServerPin(ServerTable* owner, DBServer* pinned) : table(owner), server(pinned) {
  if (server) server->Pin();
}

ServerPin& ServerPin::operator=(ServerPin&& other) noexcept {
  // Without this test a self-move would Reset the pin and lose its server.
  if (this != &other) {
    Reset();
    table = other.table;
    server = other.server;
    other.table = nullptr;
    other.server = nullptr;
  }
  return *this;
}

void ServerPin::Reset() {
  if (server) {
    // The pin count is a plain int, so changes to it rely on this lock.
    CSingleLock guard(table->Mutex());
    server->Unpin();
  }
  table = nullptr;
  server = nullptr;
}

ServerPin FindServer(const char* name, int* status) {
  ClientAgent* agent = TheAgent();
  if (agent) {
    CSingleLock guard(agent->servers.Mutex());
    if (DBServer* server = agent->servers.Find(name)) return ServerPin(&agent->servers, server);
  }
  FailWith(status, kStatusNoSuchServer, IDS_NO_DBSERVER);
  return ServerPin();
}
