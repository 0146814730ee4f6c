/*
 * Keeps the open connections under the inherited lock and owns them while they are listed: one
 * taken out becomes the caller's to delete, and those still listed are deleted with the list.
 */
#include "agent/core/connection_list.h"

ConnectionList::~ConnectionList() { DeleteAll(); }

void ConnectionList::Add(ServerConnection* connection) {
  CSingleLock guard(lock);
  items.Add(connection);
}

ServerConnection* ConnectionList::Take(const char* serverName) {
  CSingleLock guard(lock);
  int i = IndexOf(serverName);
  if (i < 0) return nullptr;
  ServerConnection* connection = items.GetAt(i);
  items.RemoveAt(i);
  return connection;
}

bool ConnectionList::Remove(ServerConnection* connection) {
  CSingleLock guard(lock);
  for (int i = 0; i < items.GetSize(); ++i) {
    // Compared by address, because Add does not refuse a second connection with the same server
    // name.
    if (items.GetAt(i) == connection) {
      items.RemoveAt(i);
      return true;
    }
  }
  return false;
}

void ConnectionList::DeleteAll() {
  CSingleLock guard(lock);
  for (int i = 0; i < items.GetSize(); ++i) delete items.GetAt(i);
  items.RemoveAll();
}
