// IPointer: an uncounted pointer to an object, ordered by the target's address.
// It never keeps its target alive and never releases it.
#pragma once
#include "base/iobject.h"

class MOXBASE_API IPointer : public IObject {
  DECLARE_DYNCREATE(IPointer)

 public:
  IPointer();
  ~IPointer() override;

  static IPointer* create(const IObject* p);

  const IObject* getObject() const;

  void clear(int all) override;
  int dataInit() override;
  // Compares the target's address with other's target (other an IPointer) or
  // with other itself.
  int cmp(const IObject* other) const override;
  // A copy points at the same target.
  const IObject* copyFrom(const IObject* src) override;
  // The target's printed form; out is unchanged without a target.
  void printString(CString& out) const override;

 protected:
  void setObject(const IObject* p);

 private:
  const IObject* object;
};
