/*
 * Resets and looks up the data of one server, and copies string lists.
 */
#include "model/server_data.h"

// Leaves files, reports and mirrorStatus alone, so they outlive a lost connection.
void ServerData::Clear() {
  identity = ServerIdentity();
  engineState = -1;
  users.RemoveAll();
  sessions.Reset();
  alerts.Reset();
  setups.Reset();
  spaces.Reset();
  storages.clear();
  databases.RemoveAll();
  backup = BackupState();
}

const OwnedList<Storage>* ServerData::StoragesOf(const char* space) const {
  // Uses find because operator[] would add an empty entry.
  auto found = storages.find(space);
  return found == storages.end() ? nullptr : &found->second;
}

void CopyStrings(const CStringArray* from, CStringArray& to) {
  to.RemoveAll();
  for (int i = 0; from && i < from->GetSize(); ++i) to.Add(from->GetAt(i));
}
