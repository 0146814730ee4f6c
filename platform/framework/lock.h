// A re-entrant Win32 critical section and a scoped guard over it.
#pragma once
#include "framework/fwdefs.h"

class CCriticalSectionLock {
 public:
  CCriticalSectionLock() { InitializeCriticalSection(&m_cs); }
  ~CCriticalSectionLock() { DeleteCriticalSection(&m_cs); }
  // The section must stay at the address where it was initialized, so it cannot be copied.
  CCriticalSectionLock(const CCriticalSectionLock&) = delete;
  CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;

  void Lock() { EnterCriticalSection(&m_cs); }
  // Each Lock needs its own Unlock on the same thread; after two Locks, one Unlock still leaves it
  // held.
  void Unlock() { LeaveCriticalSection(&m_cs); }
  CRITICAL_SECTION* Get() { return &m_cs; }

 private:
  CRITICAL_SECTION m_cs;
};

// Ties the lock to a scope, so early returns and exceptions release it too.
class CSingleLock {
 public:
  explicit CSingleLock(CCriticalSectionLock& lock) : m_lock(lock) { m_lock.Lock(); }
  ~CSingleLock() { m_lock.Unlock(); }
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

 private:
  CCriticalSectionLock& m_lock;
};
