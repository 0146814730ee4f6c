/*
 * Takes the server-wide lock in the constructor and gives it back in the destructor.
 */
#include "views/storage_lock.h"

#include "agent/admagent.h"

StorageLock::StorageLock(const char* server) : server_(server) {
  char* user = nullptr;
  char* machine = nullptr;
  int status = 0;
  held_ = cfLockSpaceStorageChanges(server_, &user, &machine, &status) == 0;
  if (held_) return;
  // The holder is named only when both strings came back.
  if (user && machine)
    refusal_.Format("%s on %s holds the lock on space and storage changes", user, machine);
  else
    refusal_.Format("the lock on space and storage changes was refused (status %d)", status);
}

StorageLock::~StorageLock() {
  int status = 0;
  // A refused lock belongs to someone else, so it is not released here.
  if (held_) cfUnlockSpaceStorageChanges(server_, &status);
}
