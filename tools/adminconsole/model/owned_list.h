// A list of the agent's records that the console owns (sessions, alerts,
// setups, spaces, storages): deleted with its elements, as admagent.h says a
// console frees what it was handed.
#pragma once
#include <utility>

#include "agent/admagent.h"

template <class T>
class OwnedList {
 public:
  using List = CTypedPtrArray<CObArray, T*>;

  OwnedList() = default;
  explicit OwnedList(List* list) : list_(list) {}
  ~OwnedList() { DeleteList(list_); }
  OwnedList(OwnedList&& other) noexcept : list_(std::exchange(other.list_, nullptr)) {}
  OwnedList& operator=(OwnedList&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.list_, nullptr));
    return *this;
  }
  OwnedList(const OwnedList&) = delete;
  OwnedList& operator=(const OwnedList&) = delete;

  // Takes the list (null: empty), freeing the one held.
  void Reset(List* list = nullptr) {
    DeleteList(list_);
    list_ = list;
  }
  int Size() const { return list_ ? static_cast<int>(list_->GetSize()) : 0; }
  T* At(int i) const { return list_->GetAt(i); }
  List* Get() const { return list_; }
  // Appends an element the list then owns.
  void Add(T* element) {
    if (!list_) list_ = new List;
    list_->Add(element);
  }
  // Deletes the element at i.
  void RemoveAt(int i) {
    delete list_->GetAt(i);
    list_->RemoveAt(i);
  }
  // Deletes the first element for which match(element) holds; false when none does.
  template <class Match>
  bool RemoveFirst(Match match) {
    for (int i = 0; i < Size(); ++i) {
      if (!match(At(i))) continue;
      RemoveAt(i);
      return true;
    }
    return false;
  }

 private:
  List* list_ = nullptr;
};
