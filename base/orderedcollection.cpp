/*
 * Adds insertion and removal at any position to the block list. Blocks may therefore be partly
 * filled, and cursor steps go by each block's top instead of its capacity. The public operations
 * first place the cursor, then work on the element under it through addAfterCurrent,
 * addBeforeCurrent or removeCurrentObject. These forget the index hint, because elements change
 * blocks, and leave the cursor on the new element or on a neighbour of the removed one.
 */
#include "base/orderedcollection.h"

IMPLEMENT_DYNCREATE(OrderedCollection, GrowArray)

namespace {

IObject* removeOneFrom(IObject* element, void* target) {
  if (IObject* removed = static_cast<OrderedCollection*>(target)->remove(element)) removed->delRef();
  // Null lets the walk over the other collection go on.
  return nullptr;
}

}  // namespace

OrderedCollection::OrderedCollection() {}

OrderedCollection::~OrderedCollection() {}

OrderedCollection& OrderedCollection::operator=(const OrderedCollection& other) {
  copyFrom(&other);
  return *this;
}

OrderedCollection* OrderedCollection::create(long n) {
  if (n < 1) throw IObjectBadSize;
  OrderedCollection* obj = static_cast<OrderedCollection*>(createByRecord(RUNTIME_CLASS(OrderedCollection)));
  return finishCreate(obj, [n](OrderedCollection* c) { return c->initialize(n); });
}

int OrderedCollection::positionAtNext() const {
  if (count == 0) return 0;
  // From the reset position, ndx -1, a filled block takes the other branch and the step ends on
  // slot 0.
  if (ndx >= block->top - 1) {
    if (!block->next) return 0;
    block = block->next;
    ndx = 0;
  } else {
    ++ndx;
  }
  return 1;
}

int OrderedCollection::positionAtPrev() const {
  const GrowArrayNode* was = block;
  if (!GrowArray::positionAtPrev()) return 0;
  // On entering another block the cursor belongs on its last used slot, which may lie below the
  // capacity.
  if (block != was) ndx = block->top - 1;
  return 1;
}

int OrderedCollection::atEnd() const { return count == 0 || (block == lastBlock && ndx == block->top - 1); }

IObject* OrderedCollection::putPrev(IObject* obj) {
  if (positionAtPrev()) return put(obj);
  if (count == 0) return add(obj);
  forgetIndexHint();
  // Nothing precedes the cursor here, so the element needs a new slot at the front; when insertAt
  // gives none, a new first block holds it alone.
  if (!firstBlock->insertAt(ndx)) {
    block = insertNode();
    block->top = 1;
    ndx = 0;
  }
  ++count;
  return put(obj);
}

IObject* OrderedCollection::addFirst(IObject* obj) {
  // putPrev overwrites when an element precedes the cursor, so the cursor must be on the first
  // element for it to insert.
  positionAtFirst();
  return putPrev(obj);
}

IObject* OrderedCollection::addLast(IObject* obj) { return add(obj); }

IObject* OrderedCollection::addAfter(IObject* obj, const IObject* existing) {
  return positionAt(existing) ? addAfterCurrent(obj) : nullptr;
}

IObject* OrderedCollection::addBefore(IObject* obj, const IObject* existing) {
  return positionAt(existing) ? addBeforeCurrent(obj) : nullptr;
}

IObject* OrderedCollection::addAfterIndex(IObject* obj, long i) {
  return positionAtIndex(i) ? addAfterCurrent(obj) : nullptr;
}

IObject* OrderedCollection::addBeforeIndex(IObject* obj, long i) {
  return positionAtIndex(i) ? addBeforeCurrent(obj) : nullptr;
}

IObject* OrderedCollection::after(const IObject* obj) const { return positionAt(obj) ? getNext() : nullptr; }

IObject* OrderedCollection::before(const IObject* obj) const { return positionAt(obj) ? getPrev() : nullptr; }

IObject* OrderedCollection::addAfterCurrent(IObject* obj) {
  forgetIndexHint();
  GrowArrayNode* const b = block;
  const long k = ndx;
  GrowArrayNode* target = b;
  long slot = k + 1;
  if (b->top < b->capacity) {
    if (k == b->top - 1)
      ++b->top;
    else
      b->insertAt(k + 1);
  } else {
    // b is full: the following block must offer a free slot 0.
    GrowArrayNode* n = b->next;
    if (!n) {
      n = newNode();
      n->top = 1;
    } else if (!n->insertAt(0)) {
      // The following block is full too, so a new one goes between it and b.
      n = linkBlockBefore(n);
      n->top = 1;
    }
    if (k == b->capacity - 1) {
      target = n;
      slot = 0;
    } else {
      // b's last element moves on to make room. With capacity 4, b holding A B C D and k 1, D goes
      // to slot 0 of n and b becomes A B, a null slot, C; the new element then fills slot 2.
      n->items[0] = b->items[b->top - 1];
      b->items[b->top - 1] = nullptr;
      --b->top;
      b->insertAt(k + 1);
    }
  }
  block = target;
  ndx = slot;
  ++count;
  return put(obj);
}

IObject* OrderedCollection::addBeforeCurrent(IObject* obj) {
  forgetIndexHint();
  GrowArrayNode* const b = block;
  const long k = ndx;
  GrowArrayNode* target = b;
  long slot = k;
  if (!b->insertAt(k)) {
    // b is full: the preceding block takes one element, or the new one.
    GrowArrayNode* p = b->prev;
    if (!p || p->top >= p->capacity) p = linkBlockBefore(b);
    if (k == 0) {
      target = p;
      slot = p->top;
    } else {
      // b's first element moves back and those before k slide down. With capacity 4, b holding A B
      // C D and k 2, A goes to p and b becomes B, a null slot, C D; the new element fills slot 1,
      // still before C.
      p->items[p->top] = b->items[0];
      for (long j = 0; j < k - 1; ++j) b->items[j] = b->items[j + 1];
      b->items[k - 1] = nullptr;
      slot = k - 1;
    }
    ++p->top;
  }
  block = target;
  ndx = slot;
  ++count;
  return put(obj);
}

GrowArrayNode* OrderedCollection::insertNode() { return linkBlockBefore(block); }

GrowArrayNode* OrderedCollection::linkBlockBefore(GrowArrayNode* at) {
  // Made before any link changes, so that a throw leaves the list intact. The new block always has
  // a successor, so lastBlock stays as it is.
  GrowArrayNode* b = GrowArrayNode::create(blockSize);
  b->next = at;
  b->prev = at->prev;
  if (at->prev)
    at->prev->next = b;
  else
    firstBlock = b;
  at->prev = b;
  return b;
}

// Needs a second block in the list, since the new first or last block is dereferenced.
// removeCurrentObject ensures this by returning early at count 0, which also keeps one empty block
// for later additions.
void OrderedCollection::removeNode() {
  GrowArrayNode* gone = block;
  if (gone == firstBlock) {
    block = firstBlock = gone->next;
    firstBlock->prev = nullptr;
  } else if (gone == lastBlock) {
    block = lastBlock = gone->prev;
    lastBlock->next = nullptr;
  } else {
    gone->prev->next = gone->next;
    gone->next->prev = gone->prev;
    block = gone->next;
  }
  gone->delRef();
}

void OrderedCollection::removeCurrentObject() {
  forgetIndexHint();
  // This gives up the collection's reference; a caller that returns the element must take its own
  // beforehand.
  block->removeAt(ndx);
  --count;
  if (count == 0) {
    reset();
    return;
  }
  // Leave the cursor on the element that followed the removed one, or on the
  // new last element when the removed one was last.
  if (block->top == 0) {
    const bool wasLast = block == lastBlock;
    removeNode();
    // Otherwise removeNode moved to the following block, and ndx, already 0, is its first element.
    if (wasLast) ndx = block->top - 1;
  } else if (ndx == block->top) {
    if (block->next) {
      block = block->next;
      ndx = 0;
    } else {
      ndx = block->top - 1;
    }
  }
}

IObject* OrderedCollection::remove(const IObject* obj) {
  if (!positionAt(obj)) return nullptr;
  IObject* e = get();
  // positionAt stops at a null element, so e is not null. This reference replaces the collection's
  // and passes to the caller.
  e->newRef();
  removeCurrentObject();
  return e;
}

IObject* OrderedCollection::removeIndex(long i) {
  if (!positionAtIndex(i)) return nullptr;
  IObject* e = get();
  if (!e) return nullptr;
  e->newRef();
  // Asked before the removal, which moves the cursor. Removing index 4 of 5 then leaves the cursor
  // at 3, while removing index 2 leaves it at 2, on the element that followed.
  const int wasAtEnd = atEnd();
  removeCurrentObject();
  reset();
  positionAtIndex(wasAtEnd ? i - 1 : i);
  return e;
}

IObject* OrderedCollection::removeFirst() { return removeIndex(0); }

IObject* OrderedCollection::removeLast() {
  if (!positionAtLast()) return nullptr;
  IObject* e = get();
  if (!e) return nullptr;
  e->newRef();
  removeCurrentObject();
  reset();
  positionAtLast();
  return e;
}

const Collection* OrderedCollection::removeAll(const Collection* c) {
  if (!c || c == this) {
    while (IObject* e = removeFirst()) e->delRef();
    return this;
  }
  // Each element of c takes out at most one equal element: with 1 1 2 here and a single 1 in c, 1
  // 2 remain.
  c->eachDo(removeOneFrom, this);
  return c;
}

OrderedCollection* OrderedCollection::copyFromTo(long a, long b) const {
  if (b < a || !checkIndex(a) || !checkIndex(b)) return nullptr;
  OrderedCollection* part = create(16);
  const Cursor saved = cursor();
  positionAtIndex(a);
  // Both ends are included, so a 1 and b 3 give three elements; testing before the step avoids
  // moving past b.
  for (long i = a;; ++i) {
    part->add(get());
    if (i == b) break;
    positionAtNext();
  }
  setCursor(saved);
  return part;
}

const Collection* OrderedCollection::addAllFirst(const Collection*) { return nullptr; }

const Collection* OrderedCollection::addAllLast(const Collection*) { return nullptr; }

const IObject* OrderedCollection::copyFrom(const IObject* src) { return GrowArray::copyFrom(src); }

const IObject* OrderedCollection::deepCopyFrom(const IObject* src) { return GrowArray::deepCopyFrom(src); }
