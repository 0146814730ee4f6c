// The shape shared by the server table and the connection list: a re-entrant
// Win32 critical section and a growable array of pointers to objects that have
// a name. Every operation enters the critical section first; a thread that
// already holds it (connection set-up, disconnection) may call them again.
#pragma once
#include <cstring>

#include "framework/collections.h"
#include "framework/lock.h"

template <class T>
class NamedArray {
 public:
  NamedArray() = default;
  NamedArray(const NamedArray&) = delete;
  NamedArray& operator=(const NamedArray&) = delete;

  // Held by a caller that runs several operations as one (and by each operation).
  CCriticalSectionLock& Mutex() { return lock; }

  int GetSize() {
    CSingleLock guard(lock);
    return items.GetSize();
  }
  T* GetAt(int index) {
    CSingleLock guard(lock);
    return index >= 0 && index < items.GetSize() ? items.GetAt(index) : nullptr;
  }

 protected:
  // The first entry whose name equals name exactly (byte for byte), or -1.
  int IndexOf(const char* name) {
    CSingleLock guard(lock);
    if (!name) return -1;
    for (int i = 0; i < items.GetSize(); ++i)
      if (strcmp(items.GetAt(i)->Name(), name) == 0) return i;
    return -1;
  }

  CCriticalSectionLock lock;
  CTypedPtrArray<CPtrArray, T*> items;
};
