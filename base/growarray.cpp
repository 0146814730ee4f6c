/*
 * Keeps elements in a doubly linked chain of equal-sized blocks and reads or writes them through
 * one cursor, the pair of block and ndx. Const methods move that cursor too, so lookups, searches
 * and walks all disturb or must restore it. Growth happens at the end: add moves to the last
 * element and putNext steps past it, chaining a new block once the last is full. The cursor
 * arithmetic relies on this, taking each block before the last as full. After clear there are no
 * blocks until initialize or the next putNext makes one.
 */
#include "base/growarray.h"

IMPLEMENT_DYNCREATE(GrowArray, IndexedCollection)

GrowArray::GrowArray()
    : blockSize(16),
      ndx(-1),
      count(0),
      block(nullptr),
      firstBlock(nullptr),
      lastBlock(nullptr),
      hintBlock(nullptr),
      hintBase(0) {}

GrowArray::~GrowArray() { GrowArray::clear(0); }

GrowArray& GrowArray::operator=(const GrowArray& other) {
  copyFrom(&other);
  return *this;
}

GrowArray* GrowArray::create(long n) {
  // Checked before the object is made, so a bad size throws with nothing allocated.
  if (n < 1) throw IObjectBadSize;
  GrowArray* obj = static_cast<GrowArray*>(createByRecord(RUNTIME_CLASS(GrowArray)));
  return finishCreate(obj, [n](GrowArray* a) { return a->initialize(n); });
}

int GrowArray::initialize(long n) {
  if (n < 1) throw IObjectBadSize;
  // The new block is made first, so that a failure leaves the array as it was.
  GrowArrayNode* b = GrowArrayNode::create(n);
  if (!b) return 0;
  if (block) clear(0);
  blockSize = n;
  firstBlock = lastBlock = block = b;
  ndx = -1;
  return 1;
}

void GrowArray::reset() const {
  block = firstBlock;
  ndx = -1;
}

long GrowArray::getBlockSize() const { return blockSize; }

GrowArray::Cursor GrowArray::cursor() const { return Cursor{block, ndx}; }

// A cursor holds a plain block pointer, so one taken before clear or initialize must not be
// restored afterwards.
void GrowArray::setCursor(Cursor c) const {
  block = c.block;
  ndx = c.ndx;
}

IObject* GrowArray::get() const {
  if (count == 0) return nullptr;
  // After reset the cursor stands before the first element; reading here settles it on that
  // element, so a following getNext yields the second.
  if (ndx == -1) ndx = 0;
  return block->items[ndx];
}

IObject* GrowArray::put(IObject* obj) {
  if (count == 0) return nullptr;
  if (ndx == -1) ndx = 0;
  replaceRef(block->items[ndx], obj);
  return obj;
}

IObject* GrowArray::getNext() const { return positionAtNext() ? get() : nullptr; }

IObject* GrowArray::getPrev() const { return positionAtPrev() ? get() : nullptr; }

IObject* GrowArray::putNext(IObject* obj) {
  if (!firstBlock && !initialize(blockSize)) return nullptr;
  const int wasAtEnd = atEnd();
  // Away from the end this step succeeds and put overwrites the next element. At the end the slot
  // is made by hand: with blocks of 16 and 16 elements, ndx is 15, so a new block is chained and
  // ndx becomes -1, which put turns into 0.
  if (!positionAtNext() && count != 0) {
    if (ndx == blockSize - 1) {
      block = newNode();
      ndx = -1;
    } else {
      ++ndx;
    }
  }
  if (wasAtEnd) {
    // Must precede put, which refuses to store while count is 0.
    ++count;
    ++block->top;
  }
  return put(obj);
}

IObject* GrowArray::putPrev(IObject* obj) { return positionAtPrev() ? put(obj) : nullptr; }

int GrowArray::positionAtFirst() const {
  if (count == 0) return 0;
  block = firstBlock;
  ndx = 0;
  return 1;
}

int GrowArray::positionAtLast() const {
  if (count == 0) return 0;
  block = lastBlock;
  ndx = lastBlock->top - 1;
  return 1;
}

namespace {

long gap(long a, long b) { return a > b ? a - b : b - a; }

}  // namespace

int GrowArray::positionAtIndex(long i) const {
  if (!checkIndex(i)) return 0;
  // Repeated access within one block ends here without a walk; top is read live, so elements
  // appended to that block since are found too.
  if (hintBlock && i >= hintBase && i - hintBase < hintBlock->top) {
    block = hintBlock;
    ndx = i - hintBase;
    return 1;
  }
  // Start from whichever known block begins nearest to i (the first, the last
  // or the hint's) and walk by the blocks' fills.
  GrowArrayNode* b = firstBlock;
  long base = 0;
  const long lastBase = count - lastBlock->top;
  if (gap(i, lastBase) < i) {
    b = lastBlock;
    base = lastBase;
  }
  // With 100 elements in blocks of 16, index 60 lies 60 from the first block and 36 from the last
  // (base 96). A hint at base 32 is only 28 away, so the walk starts there, steps once to base 48
  // and ends at ndx 12.
  if (hintBlock && gap(i, hintBase) < gap(i, base)) {
    b = hintBlock;
    base = hintBase;
  }
  while (i >= base + b->top) {
    base += b->top;
    b = b->next;
  }
  while (i < base) {
    b = b->prev;
    base -= b->top;
  }
  hintBlock = block = b;
  hintBase = base;
  ndx = i - base;
  return 1;
}

void GrowArray::forgetIndexHint() const { hintBlock = nullptr; }

int GrowArray::positionAtNext() const {
  if (atEnd()) return 0;
  if (ndx == blockSize - 1) {
    if (!block->next) return 0;
    block = block->next;
    ndx = 0;
  } else {
    ++ndx;
  }
  return 1;
}

int GrowArray::positionAtPrev() const {
  if (count == 0 || (block == firstBlock && ndx == -1)) return 0;
  if (ndx == 0) {
    if (!block->prev) return 0;
    block = block->prev;
    ndx = blockSize - 1;
  } else {
    --ndx;
  }
  return 1;
}

// With blocks of 16 and 20 elements, the end is ndx 3 of the last block, from 19 % 16.
int GrowArray::atEnd() const { return count == 0 || (block == lastBlock && ndx == (count - 1) % blockSize); }

int GrowArray::positionAt(const IObject* obj) const {
  if (count == 0) return 0;
  // A match leaves the cursor on the element found; a miss puts it back where it was.
  const Cursor saved = cursor();
  reset();
  while (IObject* e = getNext())
    if (e->cmp(obj) == 0) return 1;
  setCursor(saved);
  return 0;
}

GrowArrayNode* GrowArray::newNode() {
  GrowArrayNode* b = GrowArrayNode::create(blockSize);
  b->prev = lastBlock;
  if (lastBlock)
    lastBlock->next = b;
  else
    firstBlock = b;
  lastBlock = b;
  return b;
}

IObject* GrowArray::add(IObject* obj) {
  positionAtLast();
  return putNext(obj);
}

IObject* GrowArray::atGet(long i) const { return positionAtIndex(i) ? block->items[ndx] : nullptr; }

// Replaces only: an index equal to count is out of range and gives null, with the cursor unmoved.
IObject* GrowArray::atPut(long i, IObject* obj) { return positionAtIndex(i) ? put(obj) : nullptr; }

int GrowArray::checkIndex(long i) const { return i >= 0 && i < count; }

IObject* GrowArray::first() const { return count ? firstBlock->items[0] : nullptr; }

IObject* GrowArray::last() const { return count ? lastBlock->items[lastBlock->top - 1] : nullptr; }

int GrowArray::isEmpty() const { return count == 0; }

long GrowArray::size() const { return count; }

IObject* GrowArray::walkLoop(const GrowArray* a, IterFunc fn, void* data, int (GrowArray::*start)() const,
                             int (GrowArray::*step)() const) {
  const Cursor saved = a->cursor();
  if ((a->*start)()) {
    do {
      IObject* e = a->get();
      const Cursor here = a->cursor();
      IObject* result = fn(e, data);
      // fn may itself use this array and move the cursor, so the walk's place is put back before
      // stepping. A walk that fn stops leaves the cursor on that element; a completed one restores
      // the caller's position.
      a->setCursor(here);
      if (result) return result;
    } while ((a->*step)());
  }
  a->setCursor(saved);
  return nullptr;
}

IObject* GrowArray::eachDoLoop(const GrowArray* a, IterFunc fn, void* data) {
  return walkLoop(a, fn, data, &GrowArray::positionAtFirst, &GrowArray::positionAtNext);
}

IObject* GrowArray::reverseDoLoop(const GrowArray* a, IterFunc fn, void* data) {
  return walkLoop(a, fn, data, &GrowArray::positionAtLast, &GrowArray::positionAtPrev);
}

IObject* GrowArray::eachDo(IterFunc fn, void* data) const { return eachDoLoop(this, fn, data); }

IObject* GrowArray::reverseDo(IterFunc fn, void* data) const { return reverseDoLoop(this, fn, data); }

IObject* GrowArray::remove(const IObject*) { return nullptr; }

const Collection* GrowArray::removeAll(const Collection* c) {
  // Elements cannot be removed selectively here; null or the array itself means empty it, keeping
  // its block size.
  if (c && c != this) return nullptr;
  const long n = blockSize;
  clear(1);
  return initialize(n) ? this : nullptr;
}

void GrowArray::clear(int all) {
  GrowArrayNode* b = firstBlock;
  count = 0;
  block = firstBlock = lastBlock = nullptr;
  ndx = -1;
  forgetIndexHint();
  // The list is detached first: releasing elements runs their destructors.
  while (b) {
    // Read before delRef, which may destroy the node.
    GrowArrayNode* following = b->next;
    b->delRef();
    b = following;
  }
  if (all) IndexedCollection::clear(all);
}

int GrowArray::dataInit() {
  ndx = -1;
  count = 0;
  forgetIndexHint();
  return IndexedCollection::dataInit();
}

const IObject* GrowArray::copyFrom(const IObject* src) {
  if (!IndexedCollection::copyFrom(src)) return nullptr;
  // Copying onto itself must stop here, since initialize would discard the elements before they
  // were read.
  if (src == this) return src;
  const GrowArray* a = static_cast<const GrowArray*>(src);
  initialize(a->blockSize);
  addAll(a);
  return src;
}

const IObject* GrowArray::deepCopyFrom(const IObject* src) {
  if (!IndexedCollection::deepCopyFrom(src)) return nullptr;
  if (src == this) return src;
  const GrowArray* a = static_cast<const GrowArray*>(src);
  initialize(a->blockSize);
  // A non-null result means that an element could not be copied; the copies added before it stay
  // in this array.
  return a->eachDo(addCopyOf, this) ? nullptr : src;
}
