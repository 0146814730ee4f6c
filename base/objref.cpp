/*
 * Keeps the reference count and destroys an object through del when delRef finds no reference
 * left. A count that reaches kPinnedRefCount no longer moves in either direction.
 */
#include "base/objref.h"

IMPLEMENT_DYNAMIC(ObjRef, CObject)

short ObjRef::refCntInit = -2;

ObjRef::ObjRef() : ObjRef(refCntInit) {}

// An n of -2 is kept; any other becomes n + 1, so 0 gives a count of 1, and the shared start value
// returns to -2.
ObjRef::ObjRef(short n) : refCnt(n) {
  if (n != -2) {
    refCnt = static_cast<short>(n + 1);
    refCntInit = -2;
  }
}

ObjRef::~ObjRef() {}

void ObjRef::Serialize(CArchive&) {}
void ObjRef::AssertValid() const {}
void ObjRef::Dump(CDumpContext&) const {}

void* ObjRef::delRef() {
  // A count of 0 or below is not lowered further but still passes this test, so delRef on an
  // object with the constructor's -2 destroys it.
  if (p_decrRefcnt() <= 0) del(1);
  return nullptr;
}

void ObjRef::delRef(ObjRef*& p) {
  if (p) p = static_cast<ObjRef*>(p->delRef());
}

int ObjRef::dataInit() { return 1; }

void* ObjRef::del(int destroy) {
  if (destroy)
    delete this;
  else
    clear(1);
  return nullptr;
}

ObjRef* ObjRef::newRef() {
  p_incrRefcnt();
  return this;
}

ObjRef& ObjRef::operator=(const ObjRef& other) {
  if (this != &other) refCnt = other.refCnt;
  return *this;
}

int ObjRef::hasRef() const { return refCnt > 0; }

short ObjRef::nrefs() const { return refCnt; }

short ObjRef::p_incrRefcnt() {
  if (refCnt < kPinnedRefCount) ++refCnt;
  return refCnt;
}

short ObjRef::p_decrRefcnt() {
  if (refCnt > 0 && refCnt < kPinnedRefCount) --refCnt;
  return refCnt;
}

short ObjRef::initNumRefs(short n) {
  refCnt = n;
  return n;
}

void ObjRef::s_incrRefcnt(ObjRef* p) {
  if (p) p->p_incrRefcnt();
}

void ObjRef::s_decrRefcnt(ObjRef* p) {
  if (p) p->p_decrRefcnt();
}
