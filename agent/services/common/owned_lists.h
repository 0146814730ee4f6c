// The lists of records that own their elements (sessions, alerts, alert
// setups): deep copies and deletion of every element.
#pragma once
#include "framework/collections.h"

// Deletes every element and empties the list.
template <class T>
void DeleteElements(CTypedPtrArray<CObArray, T*>& list) {
  for (int i = 0; i < list.GetSize(); ++i) delete list.GetAt(i);
  list.RemoveAll();
}

// Deletes every element, then the list itself; null is ignored.
template <class T>
void DeleteList(CTypedPtrArray<CObArray, T*>* list) {
  if (!list) return;
  DeleteElements(*list);
  delete list;
}

// A new list of copies of every element, in order.
template <class T>
CTypedPtrArray<CObArray, T*>* CopyList(const CTypedPtrArray<CObArray, T*>& list) {
  auto* copy = new CTypedPtrArray<CObArray, T*>;
  for (int i = 0; i < list.GetSize(); ++i) copy->Add(new T(list.GetAt(i)));
  return copy;
}

// Moves every element of from to the end of to; from is left empty.
template <class T>
void MoveElements(CTypedPtrArray<CObArray, T*>& from, CTypedPtrArray<CObArray, T*>& to) {
  for (int i = 0; i < from.GetSize(); ++i) to.Add(from.GetAt(i));
  from.RemoveAll();
}
