// Integer: a counted 32-bit signed value, ordered by value.
#pragma once
#include "base/iobject.h"

class MOXBASE_API Integer : public IObject {
  DECLARE_DYNCREATE(Integer)

 public:
  Integer();
  ~Integer() override;
  Integer& operator=(const Integer& other);  // copyFrom

  static Integer* create(int v);

  int getValue() const;

  void clear(int all) override;
  int dataInit() override;
  // The difference of the values, kept within the int range; 1 for any other
  // kind of object or for null.
  int cmp(const IObject* other) const override;
  const IObject* copyFrom(const IObject* src) override;
  const IObject* deepCopyFrom(const IObject* src) override;
  void printString(CString& out) const override;

 protected:
  void setValue(int v);

 private:
  int value;
};
