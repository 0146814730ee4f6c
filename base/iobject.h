// IObject: the object protocol of moxbase. Comparison, copying, printing,
// run-time type queries, and the creation steps every class follows.
//
// Ownership: an object that a function makes is returned with one reference,
// which the caller owns and gives up with delRef. A holder takes a reference
// when it stores an object and gives it up when it lets go of it; an operation
// that removes an object hands the holder's reference to the caller; accessors
// return borrowed pointers.
#pragma once
#include "base/objref.h"

class Dictionary;
class OrderedCollection;

class MOXBASE_API IObject : public ObjRef {
  DECLARE_DYNAMIC(IObject)

 public:
  IObject();
  ~IObject() override;
  // Copies nothing: assignment never changes the target's count.
  IObject& operator=(const IObject& other);

  void clear(int all) override;
  // Leaves the dependents registry before being destroyed.
  void* del(int destroy) override;

  // Negative: this orders before other; 0: equal; positive: after. By address here.
  virtual int cmp(const IObject* other) const;
  // Shallow copy of src, which must be of this object's class or derived from it;
  // returns src, or null (and nothing changed) for any other source.
  virtual const IObject* copyFrom(const IObject* src);
  virtual IObject* deepCopy() const;
  // Like copyFrom, but the objects held are replaced by copies.
  virtual const IObject* deepCopyFrom(const IObject* src);
  virtual int isNil() const;
  // The class name; classes with a printed form override it.
  virtual void printString(CString& out) const;
  virtual void changed(void* aspect);
  virtual void update(IObject* model, void* aspect);

  // A new object of this object's class holding a shallow copy of it (one
  // reference, the caller's), or null when the copy is refused.
  IObject* copyObject() const;
  const IObject* copyTo(IObject* dst) const;
  const IObject* deepCopyTo(IObject* dst) const;

  LPCSTR className() const;
  CRuntimeClass* classOf() const;
  CRuntimeClass* superClass() const;
  int isKindOf(const CRuntimeClass* pClass) const;
  int isKindOf(const IObject* other) const;
  IObject* castPtr(const CRuntimeClass* pClass);
  IObject* typeSafeCast(const CRuntimeClass* pClass);
  static const IObject* typeSafeCast(const IObject* obj, const CRuntimeClass* pClass);

  // The dependents registry. Any object can be a model that others depend on:
  // a dependent registers with addDependent, and changed calls update on every
  // dependent, in registration order, with the model and an aspect pointer.
  // The registry holds uncounted pointers; tree nodes and pointers take no part.
  const IObject* addDependent(const IObject* dep) const;
  const IObject* removeDependent(const IObject* dep) const;
  void dependsOn(const IObject* model) const;
  void stopDependingOn(const IObject* model) const;
  // New collections (the caller's) of this object's dependents, or of the
  // models it depends on; null when it has no entry.
  OrderedCollection* dependents() const;
  OrderedCollection* isDependentOn() const;
  void changedWith(void* aspect);
  void updateWith(IObject* model, void* aspect);
  // Removes this object from the registry; del runs it before destruction.
  void release();

 protected:
  // Creation steps 1 to 3: an object made by the record, with one reference and
  // dataInit run. Throws IObjectCreateFailed when the record makes nothing.
  static IObject* createByRecord(CRuntimeClass* pClass);

  // Stores obj in slot with a reference taken, then releases what slot held.
  static void replaceRef(IObject*& slot, IObject* obj);

  // Creation steps 4 and 5: runs init(obj); when it fails or throws, the
  // half-made object is released (and the exception passed on).
  template <class T, class Init>
  static T* finishCreate(T* obj, Init init) {
    try {
      if (init(obj)) return obj;
    } catch (...) {
      obj->delRef();
      throw;
    }
    obj->delRef();
    return nullptr;
  }

 protected:
  // Model to its dependents, and dependent to its models: IPointer keys,
  // OrderedCollections of IPointers. Null while nothing is registered.
  static Dictionary* m_Dependents;
  static Dictionary* m_DependsOn;

 private:
  static void releaseAllDependencies();
  void releaseHelper1(Dictionary* own, Dictionary* other) const;
  void releaseHelper2(Dictionary* d) const;
  // The entries of registry d under this object, or null.
  static OrderedCollection* listOf(const Dictionary* d, const IObject* obj);
  OrderedCollection* targetsIn(const Dictionary* d) const;

  static int registryBusy;

  // Creation by record without an exception: null when nothing was made.
  static IObject* createObject(CRuntimeClass* pClass);
  IObject* copyWith(const IObject* (IObject::*how)(const IObject*)) const;
};

// The test the registry applies to its lists: 1 if element, an IPointer,
// points at target.
MOXBASE_API int applyDetectObject(IObject* element, void* target);
