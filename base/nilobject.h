// NilObject: the one object that answers isNil.
#pragma once
#include "base/iobject.h"

class MOXBASE_API NilObject : public IObject {
  DECLARE_DYNCREATE(NilObject)

 public:
  NilObject();
  // Destroying the singleton forgets it; the next getNilObject makes a new one.
  ~NilObject() override;

  int isNil() const override;

  // The singleton, made on first use; it holds the one reference of its making.
  static const IObject* getNilObject();

 private:
  static NilObject* create();
  static const IObject* makeNilObject();

  static const IObject* theNilObject;
};
