// Maps from Win32 handles to the framework objects that wrap them, kept per
// thread. A permanent entry is an object that owns its handle (made by Create
// or Attach); a temporary entry is a wrapper that FromHandle made for a handle
// nobody had wrapped. Temporary wrappers live until the thread is next idle.
#pragma once
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/fwdefs.h"

namespace fw {

// HandleTraits<T>::Set(object, handle) stores the handle in the wrapper (null
// detaches it, so deleting the wrapper leaves the handle alone).
template <class T>
struct HandleTraits;

template <class T, class H>
class HandleMap {
 public:
  HandleMap() = default;
  HandleMap(const HandleMap&) = delete;
  HandleMap& operator=(const HandleMap&) = delete;
  ~HandleMap() { DeleteTemp(); }

  T* LookupPermanent(H h) const {
    auto it = m_permanent.find(h);
    return it == m_permanent.end() ? nullptr : it->second;
  }
  T* LookupTemporary(H h) const {
    auto it = m_temporary.find(h);
    return it == m_temporary.end() ? nullptr : it->second;
  }

  // The permanent object, else the temporary one, else a new temporary wrapper.
  T* FromHandle(H h) {
    if (!h) return nullptr;
    if (T* p = LookupPermanent(h)) return p;
    if (T* p = LookupTemporary(h)) return p;
    T* p = new T;
    HandleTraits<T>::Set(p, h);
    m_temporary.emplace(h, p);
    return p;
  }

  void SetPermanent(H h, T* p) {
    m_permanent[h] = p;
    // A temporary wrapper of the same handle would now stand for a second owner.
    auto it = m_temporary.find(h);
    if (it != m_temporary.end()) {
      T* temp = it->second;
      m_temporary.erase(it);
      DeleteWrapper(temp);
    }
  }

  // Forgets the handle's entries; the objects themselves are the caller's.
  void RemoveHandle(H h) {
    m_permanent.erase(h);
    m_temporary.erase(h);
  }

  // A temporary wrapper whose handle died: it no longer answers for the handle
  // (the value may come back for a new object) and goes at the next clean-up.
  void Orphan(H h) {
    auto it = m_temporary.find(h);
    if (it == m_temporary.end()) return;
    m_orphans.push_back(it->second);
    m_temporary.erase(it);
  }

  void DeleteTemp() {
    std::vector<T*> dead;
    dead.swap(m_orphans);
    for (auto& entry : m_temporary) dead.push_back(entry.second);
    m_temporary.clear();
    for (T* p : dead) DeleteWrapper(p);
  }

  int TemporaryCount() const { return static_cast<int>(m_temporary.size() + m_orphans.size()); }
  int PermanentCount() const { return static_cast<int>(m_permanent.size()); }

 private:
  static void DeleteWrapper(T* p) {
    HandleTraits<T>::Set(p, nullptr);
    delete p;
  }

  std::unordered_map<H, T*> m_permanent;
  std::unordered_map<H, T*> m_temporary;
  std::vector<T*> m_orphans;
};

}  // namespace fw
