// The spaces and storages part of the demo console: on a server connected as a
// console with spaces and drives, it takes the drives and the page size,
// watches the spaces and one space's storages with a hidden window while it
// adds a space and a storage (printing the sizes asked for and the rounded
// ones), mirrors the space and unmirrors it, deletes the storage and the space
// under the space and storage lock, and lists the databases of each space (and
// of a name it does not know, which asks for all the server's databases).
#pragma once
#include <string>
#include <vector>

#include "storage_window.h"

class StorageDemo {
 public:
  explicit StorageDemo(const char* serverName);
  StorageDemo(const StorageDemo&) = delete;
  StorageDemo& operator=(const StorageDemo&) = delete;

  // Runs every step on the connected server; true when every step worked and
  // every expected notification arrived.
  bool Run();

 private:
  bool Acquire();
  bool AddSpace();
  bool AddStorage();
  bool Mirror();
  bool DeleteAll();
  bool ListDatabases();
  bool Cease();
  // Acquires the demo space's storages again (a new space list ends the
  // subscription) and prints them.
  bool WatchStorages();
  bool AwaitStorages(const char* what, int count);
  bool AwaitSpaces(const char* what, int count);

  const char* name_;
  StorageWindow window_;
  CTypedPtrArray<CObArray, Drive*>* drives_ = nullptr;
  int pageSize_ = 0;
  std::vector<std::string> spaceNames_;  // the display names of the acquired spaces
};
