// OrderedCollection: a sequence in the same linked blocks as GrowArray, in which
// elements can be inserted and removed anywhere. Blocks may be partly filled
// (none is empty unless it is the only one), so element i is found by walking
// the blocks (from the nearest known one, as in GrowArray); an insertion into a full block spills at most one element into a
// neighbouring block, and a block that empties is dropped.
#pragma once
#include "base/growarray.h"

class MOXBASE_API OrderedCollection : public GrowArray {
  DECLARE_DYNCREATE(OrderedCollection)

 public:
  OrderedCollection();
  ~OrderedCollection() override;
  OrderedCollection& operator=(const OrderedCollection& other);  // copyFrom

  // An empty collection with one block of n slots; n below 1 throws IObjectBadSize.
  static OrderedCollection* create(long n);

  IObject* addFirst(IObject* obj);
  IObject* addLast(IObject* obj);
  // Insert obj next to the first element equal to existing; null when there is none.
  IObject* addAfter(IObject* obj, const IObject* existing);
  IObject* addBefore(IObject* obj, const IObject* existing);
  // Insert obj next to element i; null when i is out of range.
  IObject* addAfterIndex(IObject* obj, long i);
  IObject* addBeforeIndex(IObject* obj, long i);
  // The neighbour (borrowed) of the first element equal to obj, or null.
  IObject* after(const IObject* obj) const;
  IObject* before(const IObject* obj) const;

  // Removes the first element equal to obj and hands the collection's reference
  // to the caller; the cursor rests on the element that followed it (on the new
  // last one when it was last, reset when the collection is now empty).
  IObject* remove(const IObject* obj) override;
  // Remove element i (caller's reference); null, and nothing removed, when i is
  // out of range or the element is null.
  IObject* removeIndex(long i);
  IObject* removeFirst();
  IObject* removeLast();
  // With c null or this collection: removes from the front until empty or a null
  // element, returns this. Otherwise removes one element equal to each of c's
  // and returns c.
  const Collection* removeAll(const Collection* c) override;
  // A new collection (block size 16, the caller's) of elements a to b; null when
  // b < a or either is out of range.
  OrderedCollection* copyFromTo(long a, long b) const;
  // Not provided: null, nothing added.
  const Collection* addAllFirst(const Collection* c);
  const Collection* addAllLast(const Collection* c);

  const IObject* copyFrom(const IObject* src) override;
  const IObject* deepCopyFrom(const IObject* src) override;

 protected:
  int atEnd() const override;
  int positionAtNext() const override;
  int positionAtPrev() const override;
  // Overwrites the previous element; at the front, makes obj the new first element.
  IObject* putPrev(IObject* obj) override;

 private:
  IObject* addAfterCurrent(IObject* obj);
  IObject* addBeforeCurrent(IObject* obj);
  // Links a new empty block just before the cursor block.
  GrowArrayNode* insertNode();
  GrowArrayNode* linkBlockBefore(GrowArrayNode* at);
  // Unlinks and releases the cursor block; the cursor moves to a neighbour.
  void removeNode();
  // Removes (releases) the element under the cursor.
  void removeCurrentObject();
};
