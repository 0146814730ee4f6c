// The Server Agent's lock on space and storage changes, held for as long as
// the object lives: every add, mirroring and delete runs under it, so that
// two consoles never change a server's spaces at once.
#pragma once
#include "framework/framework.h"

class StorageLock {
 public:
  explicit StorageLock(const char* server);
  ~StorageLock();
  StorageLock(const StorageLock&) = delete;
  StorageLock& operator=(const StorageLock&) = delete;

  bool Held() const { return held_; }
  // Why it is not held: the other console's user and machine, or the status.
  const CString& Refusal() const { return refusal_; }

 private:
  CString server_;
  bool held_ = false;
  CString refusal_;
};
