// Set: distinct objects told apart by identity, kept in an IdentityDictionary
// that maps each element to itself; walks visit them in address order.
#pragma once
#include "base/dictionary.h"

class MOXBASE_API Set : public AbSet {
  DECLARE_DYNCREATE(Set)

 public:
  Set();
  ~Set() override;

  static Set* create();

  // Adds obj unless that very object is already an element; returns obj.
  IObject* add(IObject* obj) override;
  IObject* eachDo(IterFunc fn, void* data) const override;
  // 1 when obj itself is an element.
  int includes(const IObject* obj) const override;
  // Removes obj; returns its association (obj to obj) with the set's reference.
  IObject* remove(const IObject* obj) override;
  // Removes the elements of c; empties the set when c is null or this set.
  const Collection* removeAll(const Collection* c) override;
  long size() const override;

  // Releases the dictionary; a cleared set makes a new one when next changed.
  void clear(int all) override;
  // Makes no dictionary: only create does.
  int dataInit() override;
  // The copy holds the same elements, in a copy of the dictionary.
  const IObject* copyFrom(const IObject* src) override;

 protected:
  int init();
  IdentityDictionary* dictionary() const;
  IdentityDictionary* usableDictionary();
};
