// GrowArrayNode: one block of a GrowArray or OrderedCollection, a fixed number
// of slots of which the first top are in use, linked to its neighbours.
#pragma once
#include "base/iobject.h"

class MOXBASE_API GrowArrayNode : public IObject {
  DECLARE_DYNCREATE(GrowArrayNode)
  friend class GrowArray;
  friend class OrderedCollection;

 public:
  GrowArrayNode();
  ~GrowArrayNode() override;
  // A block belongs to one sequence; it is not copied by assignment.
  GrowArrayNode& operator=(const GrowArrayNode&) = delete;

  // A block of n empty slots; n below 1 throws IObjectBadSize.
  static GrowArrayNode* create(long n);
  // (Re)allocates n empty slots, releasing any held; n below 1 throws
  // IObjectBadSize, an allocation failure IObjectCreateFailed.
  int initialize(long n);
  // Opens an empty slot at i, moving slots i to top - 1 up; 0 when i is outside
  // 0..top or the block is full.
  int insertAt(long i);
  // Releases the object at i and closes the gap; 0 when i is outside 0..top - 1.
  int removeAt(long i);

  // Releases the objects, frees the slots; the neighbours are not relinked.
  void clear(int all) override;

  GrowArrayNode* nextBlock() const;
  GrowArrayNode* prevBlock() const;
  long getCapacity() const;
  long getTop() const;
  IObject* itemAt(long i) const;  // slot i (borrowed), null outside the slots

 private:
  void freeSlots();

  GrowArrayNode* next;
  GrowArrayNode* prev;
  long capacity;
  long top;
  IObject** items;
};
