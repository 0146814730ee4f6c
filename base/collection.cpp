/*
 * Builds searching, filtering, copying and printing on the derived class's eachDo and add. An
 * operation hands eachDo a small callback and a pointer to its state; a null return continues the
 * walk, and a non-null one ends it and becomes its result. Methods that make a new collection pass
 * its creation reference to the caller, who must release it.
 */
#include "base/collection.h"

#include "base/growarray.h"
#include "base/orderedcollection.h"

IMPLEMENT_DYNAMIC(Collection, IObject)

namespace {

IObject* addTo(IObject* element, void* target) {
  static_cast<Collection*>(target)->add(element);
  return nullptr;
}

IObject* equalTo(IObject* element, void* obj) {
  return element && element->cmp(static_cast<const IObject*>(obj)) == 0 ? element : nullptr;
}

// A null obj is never found, since returning a null element does not end the walk.
IObject* sameAs(IObject* element, void* obj) { return element == obj ? element : nullptr; }

struct TestWalk {
  TestFunc test;
  void* data;
  Collection* target;
  int wanted;
};

IObject* firstPassing(IObject* element, void* walk) {
  const TestWalk* w = static_cast<const TestWalk*>(walk);
  return w->test(element, w->data) ? element : nullptr;
}

IObject* addChosen(IObject* element, void* walk) {
  const TestWalk* w = static_cast<const TestWalk*>(walk);
  // Both sides are reduced to true or false first, so a test result of 5 matches a wanted of 1.
  if ((w->test(element, w->data) != 0) == (w->wanted != 0)) w->target->add(element);
  return nullptr;
}

// Walks c for a walk that adds to target. When target is c itself, c's
// elements are taken first: the walk would otherwise meet every element it
// adds and never end.
IObject* walkAdding(const Collection* c, const Collection* target, IterFunc fn, void* data) {
  if (c != target) return c->eachDo(fn, data);
  GrowArray* elements = c->asArray();
  IObject* stopped = elements->eachDo(fn, data);
  elements->delRef();
  return stopped;
}

IObject* appendPrinted(IObject* element, void* out) {
  CString& text = *static_cast<CString*>(out);
  CString printed;
  element->printString(printed);
  // The separator depends on the text so far, so elements printing as 1 and 2 give "1, 2". This
  // needs a string that starts empty, which commaDelimited sees to.
  if (!text.IsEmpty()) text += ", ";
  text += printed;
  return nullptr;
}

}  // namespace

Collection::Collection() {}

IObject* Collection::addCopyOf(IObject* element, void* target) {
  Collection* c = static_cast<Collection*>(target);
  if (!element) {
    c->add(nullptr);
    return nullptr;
  }
  IObject* copy = element->copyObject();
  if (!copy) return element;
  IObject* added = c->add(copy);
  // A collection that kept the copy has its own reference by now. If it did not, as when a Btree
  // already has an equal element, this frees the copy; added is afterwards only tested for null,
  // not followed.
  copy->delRef();
  return added ? nullptr : element;
}

Collection::~Collection() {}

const Collection* Collection::addAll(const Collection* c) {
  if (!c) return nullptr;
  walkAdding(c, this, addTo, this);
  return c;
}

// Visits nothing, so a class that does not override it looks empty to the searches and copies
// here.
IObject* Collection::eachDo(IterFunc, void*) const { return nullptr; }

int Collection::includes(const IObject* obj) const {
  return eachDo(equalTo, const_cast<IObject*>(obj)) != nullptr;
}

int Collection::includesIdentity(const IObject* obj) const {
  return eachDo(sameAs, const_cast<IObject*>(obj)) != nullptr;
}

int Collection::isEmpty() const { return size() == 0; }

int Collection::notEmpty() const { return !isEmpty(); }

IObject* Collection::detect(TestFunc test, void* data) const {
  TestWalk walk{test, data, nullptr, 1};
  return eachDo(firstPassing, &walk);
}

OrderedCollection* Collection::choose(TestFunc test, void* data, int wanted) const {
  OrderedCollection* result = OrderedCollection::create(16);
  chooseInto(test, data, result, wanted);
  return result;
}

Collection* Collection::chooseInto(TestFunc test, void* data, Collection* target, int wanted) const {
  if (!target) return nullptr;
  TestWalk walk{test, data, target, wanted};
  walkAdding(this, target, addChosen, &walk);
  return target;
}

OrderedCollection* Collection::select(TestFunc test, void* data) const { return choose(test, data, 1); }

OrderedCollection* Collection::reject(TestFunc test, void* data) const { return choose(test, data, 0); }

// Chooses exactly as select does: the result holds the elements that pass, not what the test
// returned for them.
OrderedCollection* Collection::collect(TestFunc test, void* data) const { return choose(test, data, 1); }

Collection* Collection::selectInto(TestFunc test, Collection* target, void* data) const {
  return chooseInto(test, data, target, 1);
}

Collection* Collection::selectInto(TestFunc test, void* data, Collection* target) const {
  // data is a void pointer and does not convert to a Collection, so this call reaches the other
  // overload instead of recursing.
  return selectInto(test, target, data);
}

Collection* Collection::rejectInto(TestFunc test, Collection* target, void* data) const {
  return chooseInto(test, data, target, 0);
}

Collection* Collection::rejectInto(TestFunc test, void* data, Collection* target) const {
  return rejectInto(test, target, data);
}

Collection* Collection::collectInto(TestFunc test, Collection* target, void* data) const {
  return chooseInto(test, data, target, 1);
}

Collection* Collection::collectInto(TestFunc test, void* data, Collection* target) const {
  return collectInto(test, target, data);
}

GrowArray* Collection::asArray() const {
  GrowArray* result = GrowArray::create(16);
  // The new array is never this collection, so Collection::addAll walks directly. That matters
  // because walkAdding itself calls asArray when a collection is added to itself.
  result->addAll(this);
  return result;
}

OrderedCollection* Collection::asOrderedCollection() const {
  const long n = size();
  // An empty collection still asks for 1, so create is not given 0.
  OrderedCollection* result = OrderedCollection::create(n > 0 ? n : 1);
  result->addAll(this);
  return result;
}

void Collection::commaDelimited(CString& out) const {
  out.Empty();
  eachDo(appendPrinted, &out);
}
