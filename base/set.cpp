/*
 * Forwards the set operations to an IdentityDictionary held in contents, where an element is both
 * key and value. add and removeAll make a missing dictionary through usableDictionary, while the
 * queries and remove treat a missing one as an empty set. Clearing can therefore just drop the
 * dictionary.
 */
#include "base/set.h"

IMPLEMENT_DYNCREATE(Set, AbSet)

Set::Set() {}

Set::~Set() { Set::clear(0); }

Set* Set::create() {
  Set* obj = static_cast<Set*>(createByRecord(RUNTIME_CLASS(Set)));
  return finishCreate(obj, [](Set* s) { return s->init(); });
}

int Set::init() {
  setContents(IdentityDictionary::create());
  return contents != nullptr;
}

IdentityDictionary* Set::dictionary() const { return static_cast<IdentityDictionary*>(contents); }

IdentityDictionary* Set::usableDictionary() {
  if (!contents) init();
  return dictionary();
}

int Set::dataInit() { return AbSet::dataInit(); }

IObject* Set::add(IObject* obj) {
  IdentityDictionary* d = usableDictionary();
  if (!d) return nullptr;
  d->atPut(obj, obj);
  return obj;
}

int Set::includes(const IObject* obj) const { return dictionary() && dictionary()->includesKey(obj); }

IObject* Set::remove(const IObject* obj) { return dictionary() ? dictionary()->removeKey(obj) : nullptr; }

const Collection* Set::removeAll(const Collection* c) {
  IdentityDictionary* d = usableDictionary();
  // The dictionary is a different object from this set, so a request to remove the set from itself
  // is passed on as null, which empties it.
  return d ? d->removeAll(!c || c == this ? nullptr : c) : nullptr;
}

IObject* Set::eachDo(IterFunc fn, void* data) const { return dictionary() ? dictionary()->eachDo(fn, data) : nullptr; }

long Set::size() const { return dictionary() ? dictionary()->size() : 0; }

void Set::clear(int all) {
  if (all) AbSet::clear(all);
  delContents();
}

const IObject* Set::copyFrom(const IObject* src) {
  if (!AbSet::copyFrom(src)) return nullptr;
  if (src == this) return src;
  const IdentityDictionary* source = static_cast<const Set*>(src)->dictionary();
  setContents(source ? source->copyObject() : nullptr);
  // A source without a dictionary still copies successfully, as an empty set; null here means that
  // copying an existing dictionary gave none.
  return !source || contents ? src : nullptr;
}
