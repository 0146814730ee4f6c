// Collection: the protocol every collection of the library answers, with the
// walks, searches and conversions built on eachDo.
#pragma once
#include "base/iobject.h"

class GrowArray;
class OrderedCollection;

class MOXBASE_API Collection : public IObject {
  DECLARE_DYNAMIC(Collection)

 public:
  Collection();
  ~Collection() override;

  virtual IObject* add(IObject* obj) = 0;
  // Adds each element of c in c's order; returns c (null for a null c). With
  // this collection itself as c, the elements it holds are added once more.
  virtual const Collection* addAll(const Collection* c);
  // Calls fn on each element in order; the first non-null result stops the
  // walk and is returned. This level has no elements.
  virtual IObject* eachDo(IterFunc fn, void* data) const;
  // 1 when some element answers 0 to cmp(obj); null elements match nothing.
  virtual int includes(const IObject* obj) const;
  // 1 when obj itself is an element.
  virtual int includesIdentity(const IObject* obj) const;
  virtual int isEmpty() const;
  virtual IObject* remove(const IObject* obj) = 0;
  virtual const Collection* removeAll(const Collection* c) = 0;
  virtual long size() const = 0;

  int notEmpty() const;
  // The first element (borrowed) that test selects, or null.
  IObject* detect(TestFunc test, void* data) const;
  // New OrderedCollections (block size 16, the caller's) of the elements that
  // test selects, rejects, or selects (collect), in order.
  OrderedCollection* select(TestFunc test, void* data) const;
  OrderedCollection* reject(TestFunc test, void* data) const;
  OrderedCollection* collect(TestFunc test, void* data) const;
  // Add the chosen elements to target and return it; null for a null target.
  // Target may be this collection: the elements it held are the ones chosen from.
  Collection* selectInto(TestFunc test, Collection* target, void* data) const;
  Collection* selectInto(TestFunc test, void* data, Collection* target) const;
  Collection* rejectInto(TestFunc test, Collection* target, void* data) const;
  Collection* rejectInto(TestFunc test, void* data, Collection* target) const;
  Collection* collectInto(TestFunc test, Collection* target, void* data) const;
  Collection* collectInto(TestFunc test, void* data, Collection* target) const;
  // New sequences holding the elements: a GrowArray of block size 16, an
  // OrderedCollection whose block size is this collection's size (1 if empty).
  GrowArray* asArray() const;
  OrderedCollection* asOrderedCollection() const;
  // The printed forms of the elements, separated by ", ".
  void commaDelimited(CString& out) const;

 protected:
  // A walk function that adds a copy (copyObject) of element to the collection
  // target, null staying null; it stops the walk (returns element) when no
  // copy could be made or added.
  static IObject* addCopyOf(IObject* element, void* target);

 private:
  // Adds to target the elements for which test's answer, made 0 or 1, is wanted.
  Collection* chooseInto(TestFunc test, void* data, Collection* target, int wanted) const;
  OrderedCollection* choose(TestFunc test, void* data, int wanted) const;
};
