/*
 * Holds one reference-counted collection and a separate element count for derived classes. The two
 * are independent: replacing or releasing the contents doesn't change the count, so derived
 * classes must adjust it themselves.
 */
#include "base/abset.h"

IMPLEMENT_DYNAMIC(AbSet, Collection)

AbSet::AbSet() : contents(nullptr), elementCount(0) {}

AbSet::~AbSet() { delContents(); }

AbSet& AbSet::operator=(const AbSet& other) {
  if (this != &other) {
    replaceRef(contents, other.contents);
    elementCount = other.elementCount;
  }
  return *this;
}

void AbSet::clear(int all) {
  if (all) Collection::clear(all);
}

int AbSet::dataInit() { return Collection::dataInit(); }

IObject* AbSet::getContents() const { return contents; }

long AbSet::getElementCount() const { return elementCount; }

// No reference is added, so the caller must own one to give away, even when c is already the
// contents. Null just releases the old contents.
IObject* AbSet::setContents(IObject* c) {
  IObject* old = contents;
  contents = c;
  if (old) old->delRef();
  return c;
}

void AbSet::delContents() { delRef(contents); }

void AbSet::zeroElementCount() { elementCount = 0; }

void AbSet::incrElementCount() { ++elementCount; }

void AbSet::decrElementCount() { --elementCount; }
