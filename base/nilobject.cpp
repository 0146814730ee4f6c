#include "base/nilobject.h"

IMPLEMENT_DYNCREATE(NilObject, IObject)

const IObject* NilObject::theNilObject = nullptr;

NilObject::NilObject() {}

NilObject::~NilObject() {
  // Only the singleton's end forgets it; copies made of it are ordinary objects.
  if (theNilObject == this) theNilObject = nullptr;
}

int NilObject::isNil() const { return 1; }

const IObject* NilObject::getNilObject() { return theNilObject ? theNilObject : makeNilObject(); }

NilObject* NilObject::create() { return static_cast<NilObject*>(createByRecord(RUNTIME_CLASS(NilObject))); }

const IObject* NilObject::makeNilObject() {
  theNilObject = create();
  return theNilObject;
}
