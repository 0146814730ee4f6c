/*
 * Finds an element's index through the subclass's reverseDo alone, without index accesses:
 * matchFromEnd counts an index down in step with the walk and ends it at the first equal element.
 */
#include "base/indexedcollection.h"

IMPLEMENT_DYNAMIC(IndexedCollection, Collection)
IMPLEMENT_DYNAMIC(FixedSizeCollection, IndexedCollection)

namespace {

// Counts indexes down from the last while looking for an equal element.
struct IndexSearch {
  const IObject* obj;
  long index;
};

IObject* matchFromEnd(IObject* element, void* search) {
  IndexSearch* s = static_cast<IndexSearch*>(search);
  // Counted before the test and for null elements too, so that the index stays in step with the
  // walk. With size 3 the first call makes it 2, the index of the last element.
  --s->index;
  return element && element->cmp(s->obj) == 0 ? element : nullptr;
}

}  // namespace

IndexedCollection::IndexedCollection() {}

IndexedCollection::~IndexedCollection() {}

long IndexedCollection::growSize() const { return 10; }

long IndexedCollection::indexOf(const IObject* obj) const {
  IndexSearch search{obj, size()};
  return reverseDo(matchFromEnd, &search) ? search.index : -1;
}

IndexedCollection* IndexedCollection::reversed() const { return nullptr; }

IObject* IndexedCollection::reverseDoWith(IterFunc fn, void* data) const { return reverseDo(fn, data); }

FixedSizeCollection::FixedSizeCollection() {}

FixedSizeCollection::~FixedSizeCollection() {}

IObject* FixedSizeCollection::add(IObject*) { return nullptr; }

IObject* FixedSizeCollection::remove(const IObject*) { return nullptr; }
