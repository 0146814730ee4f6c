/*
 * Implements copying, creation and reference exchange on top of the run-time class records. A copy
 * runs from copyObject or deepCopy to copyWith, which makes an empty object of the same class and
 * lets that object fill itself from the source. createObject gives a new object its one reference
 * before dataInit runs.
 */
#include "base/iobject.h"

IMPLEMENT_DYNAMIC(IObject, ObjRef)

IObject::IObject() {}

IObject::~IObject() { IObject::clear(0); }

IObject& IObject::operator=(const IObject&) { return *this; }

void IObject::clear(int) {}

void* IObject::del(int destroy) {
  // Deregisters while the object is still whole; emptying in place with del(0) skips this step.
  if (destroy) release();
  return ObjRef::del(destroy);
}

int IObject::cmp(const IObject* other) const { return compareAddresses(this, other); }

const IObject* IObject::copyFrom(const IObject* src) {
  // A source of a derived class is accepted and one of a base class refused, so overrides may cast
  // src to their own class once this returns non-null.
  if (!src || !src->isKindOf(classOf())) return nullptr;
  // Copying an object onto itself changes nothing (clearing first would lose it).
  if (src == this) return src;
  if (nrefs() != 0) clear(1);
  const short own = nrefs();
  // The assignment brings src's count along. With 1 reference here and 5 on src, restoring own
  // keeps this object at 1.
  ObjRef::operator=(*src);
  initNumRefs(own);
  return src;
}

IObject* IObject::deepCopy() const { return copyWith(&IObject::deepCopyFrom); }

const IObject* IObject::deepCopyFrom(const IObject* src) { return copyFrom(src); }

int IObject::isNil() const { return 0; }

void IObject::printString(CString& out) const { out = className(); }

IObject* IObject::copyObject() const { return copyWith(&IObject::copyFrom); }

IObject* IObject::copyWith(const IObject* (IObject::*how)(const IObject*)) const {
  IObject* copy = createObject(GetRuntimeClass());
  if (!copy) throw IObjectCreateFailed;
  // how points to a virtual function, so the call reaches the override of the copy's class.
  return finishCreate(copy, [this, how](IObject* c) { return (c->*how)(this) != nullptr; });
}

const IObject* IObject::copyTo(IObject* dst) const { return dst->copyFrom(this); }

const IObject* IObject::deepCopyTo(IObject* dst) const { return dst->deepCopyFrom(this); }

LPCSTR IObject::className() const { return GetRuntimeClass()->m_lpszClassName; }

CRuntimeClass* IObject::classOf() const { return GetRuntimeClass(); }

CRuntimeClass* IObject::superClass() const { return GetRuntimeClass()->m_pBaseClass; }

int IObject::isKindOf(const CRuntimeClass* pClass) const { return pClass && IsKindOf(pClass); }

int IObject::isKindOf(const IObject* other) const { return other && IsKindOf(other->classOf()); }

IObject* IObject::castPtr(const CRuntimeClass* pClass) { return isKindOf(pClass) ? this : nullptr; }

IObject* IObject::typeSafeCast(const CRuntimeClass* pClass) { return castPtr(pClass); }

const IObject* IObject::typeSafeCast(const IObject* obj, const CRuntimeClass* pClass) {
  return obj && obj->isKindOf(pClass) ? obj : nullptr;
}

void IObject::replaceRef(IObject*& slot, IObject* obj) {
  // The new reference comes first: if slot already holds obj with a count of 1, releasing first
  // would destroy it.
  if (obj) obj->newRef();
  IObject* old = slot;
  slot = obj;
  if (old) old->delRef();
}

IObject* IObject::createObject(CRuntimeClass* pClass) {
  // Only records of this hierarchy make objects that may be treated as IObjects.
  if (!pClass || !pClass->IsDerivedFrom(RUNTIME_CLASS(IObject))) return nullptr;
  CObject* made = pClass->CreateObject();
  if (!made) return nullptr;
  IObject* obj = static_cast<IObject*>(made);
  obj->initNumRefs(1);
  obj->dataInit();
  return obj;
}

IObject* IObject::createByRecord(CRuntimeClass* pClass) {
  IObject* obj = createObject(pClass);
  if (!obj) throw IObjectCreateFailed;
  return obj;
}
