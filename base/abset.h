// AbSet: the base of the tree, the set and the dictionaries: a held collection
// (contents) and an element count for classes that count themselves.
#pragma once
#include "base/collection.h"

class MOXBASE_API AbSet : public Collection {
  DECLARE_DYNAMIC(AbSet)

 public:
  AbSet();
  // Releases contents that a derived class left behind.
  ~AbSet() override;
  // Shares the other's contents (with a reference) and copies its count.
  AbSet& operator=(const AbSet& other);

  // Clears the base levels only; derived classes release contents themselves.
  void clear(int all) override;
  int dataInit() override;

 protected:
  IObject* getContents() const;
  long getElementCount() const;
  // Releases the current contents and keeps c, taking over the caller's reference.
  IObject* setContents(IObject* c);
  void delContents();
  void zeroElementCount();
  void incrElementCount();
  void decrElementCount();

  IObject* contents;
  long elementCount;
};
