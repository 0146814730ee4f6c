/*
 * Pairs a key object with a value object, holding a counted reference to each, so that a sorted
 * tree can store the pair and find it by key alone. Creation, the put methods and copyFrom share
 * the objects they are given, while deepCopyFrom goes through storeCopy to hold copies. Comparison
 * looks at the key and ignores the value.
 */
#include "base/association.h"

#include "base/slotpool.h"

IMPLEMENT_DYNCREATE(Association, IObject)

void* Association::operator new(size_t size) { return treeEntryPool.allocate(size); }

void Association::operator delete(void* p, size_t size) { treeEntryPool.release(p, size); }

Association::Association() : keyObj(nullptr), valueObj(nullptr) {}

Association::~Association() { Association::clear(0); }

Association& Association::operator=(const Association& other) {
  copyFrom(&other);
  return *this;
}

Association* Association::create(IObject* key, IObject* value) {
  Association* obj = static_cast<Association*>(createByRecord(RUNTIME_CLASS(Association)));
  return finishCreate(obj, [key, value](Association* a) { return a->init(key, value); });
}

int Association::init(IObject* k, IObject* v) {
  replaceRef(keyObj, k);
  replaceRef(valueObj, v);
  return 1;
}

IObject* Association::key() const { return keyObj; }

IObject* Association::value() const { return valueObj; }

// A tree does not re-sort what it holds, so a key must not be changed to one that orders
// differently while the association is in a tree.
Association* Association::putKey(IObject* k) {
  replaceRef(keyObj, k);
  return this;
}

Association* Association::putValue(IObject* v) {
  replaceRef(valueObj, v);
  return this;
}

int Association::storeCopy(IObject*& slot, const IObject* source) {
  if (!source) {
    delRef(slot);
    return 1;
  }
  IObject* copy = source->copyObject();
  if (!copy) return 0;
  replaceRef(slot, copy);
  // The slot has its own reference by now; this drops the one the copy was created with.
  copy->delRef();
  return 1;
}

void Association::clear(int all) {
  delRef(keyObj);
  delRef(valueObj);
  if (all) IObject::clear(all);
}

int Association::dataInit() {
  delRef(keyObj);
  delRef(valueObj);
  return IObject::dataInit();
}

int Association::cmp(const IObject* other) const {
  const IObject* operand = other;
  // With key 5, an association keyed 7 and a bare 7 both end in compareKey(7), so a lookup can
  // pass the key itself.
  if (other && other->GetRuntimeClass() == RUNTIME_CLASS(Association))
    operand = static_cast<const Association*>(other)->keyObj;
  return compareKey(operand);
}

const IObject* Association::copyFrom(const IObject* src) {
  if (!IObject::copyFrom(src)) return nullptr;
  const Association* a = static_cast<const Association*>(src);
  replaceRef(keyObj, a->keyObj);
  replaceRef(valueObj, a->valueObj);
  return src;
}

const IObject* Association::deepCopyFrom(const IObject* src) {
  if (!IObject::deepCopyFrom(src)) return nullptr;
  if (src == this) return src;
  const Association* a = static_cast<const Association*>(src);
  // The key is stored first, so when the value cannot be copied the result is null with the key
  // already replaced.
  if (!storeCopy(keyObj, a->keyObj) || !storeCopy(valueObj, a->valueObj)) return nullptr;
  return src;
}
