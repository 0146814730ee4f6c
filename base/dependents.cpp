// The dependents registry of IObject: two module-wide dictionaries keyed by
// uncounted pointers, so that the registry keeps no object alive and every
// object leaves it when destroyed.
#include "base/dictionary.h"
#include "base/ipointer.h"
#include "base/iobject.h"
#include "base/orderedcollection.h"

int applyDetectObject(IObject* element, void* target) {
  return static_cast<IPointer*>(element)->getObject() == target;
}

Dictionary* IObject::m_Dependents = nullptr;
Dictionary* IObject::m_DependsOn = nullptr;
int IObject::registryBusy = 0;

namespace {

// The registry is made of tree nodes and pointers, which therefore take no part.
bool refused(const IObject* obj) {
  return obj->isKindOf(RUNTIME_CLASS(BtreeNode)) || obj->isKindOf(RUNTIME_CLASS(IPointer));
}

// A lookup key for the registry that needs no allocation.
class PointerKey : public IPointer {
 public:
  explicit PointerKey(const IObject* target) { setObject(target); }
};

// Marks a registry operation for its whole extent.
class BusyScope {
 public:
  explicit BusyScope(int& flag) : flag_(flag), before_(flag) { flag_ = 1; }
  ~BusyScope() { flag_ = before_; }

 private:
  int& flag_;
  const int before_;
};

// The list stored under key in d, made and stored first when absent.
OrderedCollection* listMadeIn(Dictionary* d, IPointer* key) {
  if (IObject* list = d->atGet(key)) return static_cast<OrderedCollection*>(list);
  OrderedCollection* list = OrderedCollection::create(16);
  d->atPut(key, list);
  list->delRef();
  return list;
}

// Removes from list the first pointer at target, if there is one.
void removeFirstPointer(OrderedCollection* list, const IObject* target) {
  if (IObject* p = list->detect(applyDetectObject, const_cast<IObject*>(target)))
    if (IObject* removed = list->remove(p)) removed->delRef();
}

IObject* addTarget(IObject* pointer, void* result) {
  static_cast<OrderedCollection*>(result)->add(const_cast<IObject*>(static_cast<IPointer*>(pointer)->getObject()));
  return nullptr;
}

}  // namespace

OrderedCollection* IObject::listOf(const Dictionary* d, const IObject* obj) {
  if (!d) return nullptr;
  PointerKey key(obj);
  return static_cast<OrderedCollection*>(d->atGet(&key));
}

const IObject* IObject::addDependent(const IObject* dep) const {
  if (!dep || refused(this) || refused(dep)) return nullptr;
  BusyScope busy(registryBusy);
  IPointer* self = nullptr;
  IPointer* other = nullptr;
  try {
    if (!m_Dependents) m_Dependents = Dictionary::create();
    if (!m_DependsOn) m_DependsOn = Dictionary::create();
    self = IPointer::create(this);
    other = IPointer::create(dep);
    OrderedCollection* mine = listMadeIn(m_Dependents, self);
    OrderedCollection* theirs = listMadeIn(m_DependsOn, other);
    if (!mine->detect(applyDetectObject, const_cast<IObject*>(dep))) mine->add(other);
    if (!theirs->detect(applyDetectObject, const_cast<IObject*>(this))) theirs->add(self);
  } catch (IObjectError) {
    // A registration that could not be made whole stays as far as it got.
  }
  delRef(self);
  delRef(other);
  return dep;
}

const IObject* IObject::removeDependent(const IObject* dep) const {
  if (!dep || refused(this) || refused(dep)) return nullptr;
  if (!m_Dependents || !m_DependsOn) return this;
  BusyScope busy(registryBusy);
  if (OrderedCollection* mine = listOf(m_Dependents, this)) {
    removeFirstPointer(mine, dep);
    if (OrderedCollection* theirs = listOf(m_DependsOn, dep)) removeFirstPointer(theirs, this);
  }
  return this;
}

void IObject::dependsOn(const IObject* model) const {
  if (model) model->addDependent(this);
}

void IObject::stopDependingOn(const IObject* model) const {
  if (model) model->removeDependent(this);
}

OrderedCollection* IObject::targetsIn(const Dictionary* d) const {
  if (refused(this) || !d) return nullptr;
  BusyScope busy(registryBusy);
  const OrderedCollection* list = listOf(d, this);
  if (!list) return nullptr;
  OrderedCollection* result = OrderedCollection::create(16);
  list->eachDo(addTarget, result);
  return result;
}

OrderedCollection* IObject::dependents() const { return targetsIn(m_Dependents); }

OrderedCollection* IObject::isDependentOn() const { return targetsIn(m_DependsOn); }

void IObject::changed(void* aspect) {
  OrderedCollection* deps = dependents();
  if (!deps) return;
  struct Change {
    IObject* model;
    void* aspect;
  } change{this, aspect};
  deps->eachDo(
      [](IObject* dep, void* c) -> IObject* {
        const Change& ch = *static_cast<const Change*>(c);
        dep->update(ch.model, ch.aspect);
        return nullptr;
      },
      &change);
  deps->delRef();
}

void IObject::update(IObject*, void*) {}

void IObject::changedWith(void* aspect) { changed(aspect); }

void IObject::updateWith(IObject* model, void* aspect) { update(model, aspect); }

void IObject::release() {
  if (!m_Dependents || !m_DependsOn || registryBusy || refused(this)) return;
  {
    BusyScope busy(registryBusy);
    releaseHelper1(m_Dependents, m_DependsOn);
    releaseHelper1(m_DependsOn, m_Dependents);
    releaseHelper2(m_Dependents);
    releaseHelper2(m_DependsOn);
  }
  if (m_Dependents->size() == 0 && m_DependsOn->size() == 0) releaseAllDependencies();
}

// Empties this object's list in own; each object it names loses every pointer
// to this object from its list in other.
void IObject::releaseHelper1(Dictionary* own, Dictionary* other) const {
  OrderedCollection* list = listOf(own, this);
  if (!list) return;
  PointerKey self(this);
  while (IObject* p = list->removeFirst()) {
    if (OrderedCollection* theirs = listOf(other, static_cast<IPointer*>(p)->getObject()))
      while (IObject* removed = theirs->remove(&self)) removed->delRef();
    p->delRef();
  }
}

void IObject::releaseHelper2(Dictionary* d) const {
  PointerKey self(this);
  if (Association* removed = d->removeKey(&self)) removed->delRef();
}

void IObject::releaseAllDependencies() {
  BusyScope busy(registryBusy);
  Dictionary* dependentsOf = m_Dependents;
  Dictionary* modelsOf = m_DependsOn;
  m_Dependents = nullptr;
  m_DependsOn = nullptr;
  delRef(dependentsOf);
  delRef(modelsOf);
}
