/*
 * Wraps a borrowed address in an object so that it can be stored and compared like one; no method
 * here changes the target's count, and only printString looks into the target.
 */
#include "base/ipointer.h"

IMPLEMENT_DYNCREATE(IPointer, IObject)

IPointer::IPointer() : object(nullptr) {}

IPointer::~IPointer() { IPointer::clear(0); }

IPointer* IPointer::create(const IObject* p) {
  IPointer* obj = static_cast<IPointer*>(createByRecord(RUNTIME_CLASS(IPointer)));
  obj->object = p;
  return obj;
}

const IObject* IPointer::getObject() const { return object; }

void IPointer::setObject(const IObject* p) { object = p; }

void IPointer::clear(int all) {
  object = nullptr;
  if (all) IObject::clear(all);
}

int IPointer::dataInit() {
  object = nullptr;
  return IObject::dataInit();
}

int IPointer::cmp(const IObject* other) const {
  const IObject* target = other;
  // Unwraps one level, so two IPointers to one object compare as 0, and so does an IPointer with
  // its target itself.
  if (other && other->isKindOf(RUNTIME_CLASS(IPointer))) target = static_cast<const IPointer*>(other)->object;
  return compareAddresses(object, target);
}

const IObject* IPointer::copyFrom(const IObject* src) {
  if (!IObject::copyFrom(src)) return nullptr;
  object = static_cast<const IPointer*>(src)->object;
  return src;
}

void IPointer::printString(CString& out) const {
  if (object) object->printString(out);
}
