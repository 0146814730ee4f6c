// Association: a counted key and value, ordered by the key.
#pragma once
#include "base/iobject.h"

class MOXBASE_API Association : public IObject {
  DECLARE_DYNCREATE(Association)

 public:
  Association();
  ~Association() override;
  Association& operator=(const Association& other);  // copyFrom

  // Associations come from the library's slot pool: a dictionary makes one per key.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);

  // Either may be null; each non-null one gains a reference.
  static Association* create(IObject* key, IObject* value);

  IObject* key() const;
  IObject* value() const;
  Association* putKey(IObject* k);
  Association* putValue(IObject* v);

  void clear(int all) override;
  int dataInit() override;
  // The key compared with other's key when other is exactly an Association,
  // else with other itself (compareKey).
  int cmp(const IObject* other) const override;
  // The key compared with k: the key's cmp of k; a null key orders before
  // everything but a null.
  int compareKey(const IObject* k) const {
    if (!keyObj) return k ? -1 : 0;
    return keyObj->cmp(k);
  }
  // Shares src's key and value.
  const IObject* copyFrom(const IObject* src) override;
  // Holds copies (copyObject) of src's key and value.
  const IObject* deepCopyFrom(const IObject* src) override;

 protected:
  int init(IObject* k, IObject* v);

 private:
  // Replaces slot by a copy of source's object; 0 when no copy could be made.
  static int storeCopy(IObject*& slot, const IObject* source);

  IObject* keyObj;
  IObject* valueObj;
};
