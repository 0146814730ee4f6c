// GrowArray: an append-only sequence kept in a linked list of fixed-size blocks,
// so that growing never moves the elements already stored. An internal cursor
// (a block and a slot in it) moves over the elements; most operations are built
// from cursor moves. Every block but the last is full, so element i lies in
// block i / blockSize at slot i mod blockSize. An index access walks the blocks
// from the nearest of the first block, the last block and the block where the
// previous index access ended, so that stepping through the indexes one by one
// costs constant time per access.
#pragma once
#include "base/growarraynode.h"
#include "base/indexedcollection.h"

class MOXBASE_API GrowArray : public IndexedCollection {
  DECLARE_DYNCREATE(GrowArray)

 public:
  GrowArray();
  ~GrowArray() override;
  GrowArray& operator=(const GrowArray& other);  // copyFrom

  // An empty array with one block of n slots; n below 1 throws IObjectBadSize.
  static GrowArray* create(long n);
  // Empties the array and gives it one block of n slots; 0 when no block was made.
  int initialize(long n);
  // Cursor to the reset position, before the first element.
  void reset() const;
  // Replaces the element under the cursor; null when the array is empty.
  IObject* put(IObject* obj);
  long getBlockSize() const;

  // Appends obj. A cleared array gets a new block first.
  IObject* add(IObject* obj) override;
  // Walks in order; the walk function may move the cursor without disturbing
  // the walk. The cursor is back where it was after a complete walk.
  IObject* eachDo(IterFunc fn, void* data) const override;
  int isEmpty() const override;
  // A GrowArray does not remove single elements: null.
  IObject* remove(const IObject* obj) override;
  // With c null or this array: empties it, keeping one block of the block size,
  // and returns it. Any other collection: null, nothing removed.
  const Collection* removeAll(const Collection* c) override;
  long size() const override;
  IObject* atGet(long i) const override;
  IObject* atPut(long i, IObject* obj) override;
  int checkIndex(long i) const override;
  IObject* first() const override;
  IObject* last() const override;
  IObject* reverseDo(IterFunc fn, void* data) const override;

  // Releases every block and element; the array has no block afterwards.
  void clear(int all) override;
  int dataInit() override;
  const IObject* copyFrom(const IObject* src) override;
  // Holds a copy (copyObject) of each of src's elements.
  const IObject* deepCopyFrom(const IObject* src) override;

 protected:
  virtual int atEnd() const;
  virtual int positionAtIndex(long i) const;
  virtual int positionAtNext() const;
  virtual int positionAtPrev() const;
  virtual IObject* putPrev(IObject* obj);

  struct Cursor {
    GrowArrayNode* block;
    long ndx;
  };
  Cursor cursor() const;
  void setCursor(Cursor c) const;

  IObject* get() const;
  IObject* getNext() const;
  IObject* getPrev() const;
  // Appends when the cursor is on the last element, else overwrites the next.
  IObject* putNext(IObject* obj);
  int positionAtFirst() const;
  int positionAtLast() const;
  // Cursor to the first element equal to obj by cmp, searching no further than
  // the first null element; 0, and the cursor unchanged, when there is none.
  int positionAt(const IObject* obj) const;
  // Links a new empty block after the last one.
  GrowArrayNode* newNode();
  // Forgets where the last index access ended: every change that moves
  // elements between blocks, or drops a block, calls it.
  void forgetIndexHint() const;

  long blockSize;
  mutable long ndx;              // slot in the cursor block; -1 before the first element
  long count;
  mutable GrowArrayNode* block;  // cursor block
  GrowArrayNode* firstBlock;
  GrowArrayNode* lastBlock;
  // The block of the last index access and the index of its first element;
  // null when forgotten. Appending keeps it: it only fills the last block or
  // links a new one after it.
  mutable GrowArrayNode* hintBlock;
  mutable long hintBase;

 private:
  static IObject* eachDoLoop(const GrowArray* a, IterFunc fn, void* data);
  static IObject* reverseDoLoop(const GrowArray* a, IterFunc fn, void* data);
  static IObject* walkLoop(const GrowArray* a, IterFunc fn, void* data, int (GrowArray::*start)() const,
                           int (GrowArray::*step)() const);
};
