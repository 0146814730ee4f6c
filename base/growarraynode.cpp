/*
 * Manages one block's slot array. Slots 0 to top - 1 are in use and those above are null, which
 * insertAt and removeAt keep true by shifting pointers without touching the counts of the objects
 * moved. Linking blocks and counting the elements is left to the owning sequence.
 */
#include "base/growarraynode.h"

#include <new>

IMPLEMENT_DYNCREATE(GrowArrayNode, IObject)

GrowArrayNode::GrowArrayNode() : next(nullptr), prev(nullptr), capacity(0), top(0), items(nullptr) {}

GrowArrayNode::~GrowArrayNode() { GrowArrayNode::clear(0); }

GrowArrayNode* GrowArrayNode::create(long n) {
  if (n < 1) throw IObjectBadSize;
  GrowArrayNode* obj = static_cast<GrowArrayNode*>(createByRecord(RUNTIME_CLASS(GrowArrayNode)));
  return finishCreate(obj, [n](GrowArrayNode* b) { return b->initialize(n); });
}

int GrowArrayNode::initialize(long n) {
  if (n < 1) throw IObjectBadSize;
  IObject** slots = new (std::nothrow) IObject*[n]();
  if (!slots) throw IObjectCreateFailed;
  // The old slots go only once the new ones exist, so a failed allocation leaves the block as it
  // was.
  freeSlots();
  items = slots;
  capacity = n;
  return 1;
}

int GrowArrayNode::insertAt(long i) {
  if (i < 0 || i > top || top >= capacity) return 0;
  // Runs from the top down so that no pointer is overwritten before it has moved: with top 3 and i
  // 1, slot 2 goes to 3, then slot 1 to 2.
  for (long j = top; j > i; --j) items[j] = items[j - 1];
  ++top;
  items[i] = nullptr;
  return 1;
}

int GrowArrayNode::removeAt(long i) {
  if (top <= 0 || i < 0 || i >= top) return 0;
  IObject* removed = items[i];
  for (long j = i; j < top - 1; ++j) items[j] = items[j + 1];
  --top;
  items[top] = nullptr;
  delRef(removed);
  return 1;
}

void GrowArrayNode::freeSlots() {
  for (long j = 0; j < top; ++j) delRef(items[j]);
  delete[] items;
  items = nullptr;
  capacity = 0;
  top = 0;
}

void GrowArrayNode::clear(int all) {
  freeSlots();
  next = nullptr;
  prev = nullptr;
  if (all) IObject::clear(all);
}

GrowArrayNode* GrowArrayNode::nextBlock() const { return next; }

GrowArrayNode* GrowArrayNode::prevBlock() const { return prev; }

long GrowArrayNode::getCapacity() const { return capacity; }

long GrowArrayNode::getTop() const { return top; }

IObject* GrowArrayNode::itemAt(long i) const { return i >= 0 && i < capacity ? items[i] : nullptr; }
