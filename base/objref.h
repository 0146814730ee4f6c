// ObjRef: the root of moxbase's classes, holding the reference count.
#pragma once
#include "base/moxdefs.h"

class CArchive;
class CDumpContext;

// A count at this value is pinned: the object has had more references than the
// 16-bit count can hold, so it is never destroyed through its count again.
constexpr short kPinnedRefCount = 32767;

class MOXBASE_API ObjRef : public CObject {
  DECLARE_DYNAMIC(ObjRef)

 public:
  ~ObjRef() override;

  // The platform root's remaining operations, in their places in the virtual
  // table; none of the library's classes is serialised or dumped.
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const;
  virtual void Dump(CDumpContext& dc) const;

  // Gives up one reference; destroys the object (del(1)) when none is left.
  // Always null, so that callers write p = p->delRef().
  virtual void* delRef();
  // Gives up everything the object holds; all non-zero clears the base levels too.
  virtual void clear(int all) = 0;
  // (Re)initialises the object's own fields after creation; non-zero on success.
  virtual int dataInit();
  // Non-zero destroys the object; zero empties it in place. Always null.
  virtual void* del(int destroy);
  // Takes one more reference and returns the object.
  virtual ObjRef* newRef();

  // Releases p when it is non-null and sets it to null.
  static void delRef(ObjRef*& p);
  template <class T>
  static void delRef(T*& p) {
    if (p) p = static_cast<T*>(p->delRef());
  }

 protected:
  // The count of a constructor-made object: refCntInit, that is -2, until a
  // creation function sets it to 1.
  ObjRef();
  explicit ObjRef(short n);
  ObjRef(const ObjRef&) = delete;
  // Copies the other's count; copyFrom restores the target's own afterwards.
  ObjRef& operator=(const ObjRef& other);

  int hasRef() const;
  short nrefs() const;
  short p_incrRefcnt();
  short p_decrRefcnt();
  short initNumRefs(short n);
  static void s_incrRefcnt(ObjRef* p);
  static void s_decrRefcnt(ObjRef* p);

 private:
  short refCnt;
  static short refCntInit;
};
