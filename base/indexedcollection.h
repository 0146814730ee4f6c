// IndexedCollection: collections whose elements have indexes 0 to size() - 1;
// FixedSizeCollection: the indexed protocol without adding or removing.
#pragma once
#include "base/collection.h"

class MOXBASE_API IndexedCollection : public Collection {
  DECLARE_DYNAMIC(IndexedCollection)

 public:
  IndexedCollection();
  ~IndexedCollection() override;

  IObject* add(IObject* obj) override = 0;
  IObject* eachDo(IterFunc fn, void* data) const override = 0;
  IObject* remove(const IObject* obj) override = 0;
  const Collection* removeAll(const Collection* c) override = 0;
  long size() const override = 0;

  // The element at i (borrowed), or null when i is out of range.
  virtual IObject* atGet(long i) const = 0;
  // Replaces the element at i; returns obj, or null when i is out of range.
  virtual IObject* atPut(long i, IObject* obj) = 0;
  virtual int checkIndex(long i) const = 0;
  virtual IObject* first() const = 0;
  virtual IObject* last() const = 0;
  // eachDo from the last element to the first.
  virtual IObject* reverseDo(IterFunc fn, void* data) const = 0;

  long growSize() const;
  // The highest index whose element answers 0 to cmp(obj), or -1.
  long indexOf(const IObject* obj) const;
  // Reversing is not provided: null.
  IndexedCollection* reversed() const;
  IObject* reverseDoWith(IterFunc fn, void* data) const;
};

class MOXBASE_API FixedSizeCollection : public IndexedCollection {
  DECLARE_DYNAMIC(FixedSizeCollection)

 public:
  FixedSizeCollection();
  ~FixedSizeCollection() override;

  // A fixed-size collection neither grows nor shrinks: both return null.
  IObject* add(IObject* obj) override;
  IObject* remove(const IObject* obj) override;
};
