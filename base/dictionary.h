// Dictionary: keys mapped to values, kept as Associations in a Btree ordered by
// key (the stored key's cmp); IdentityDictionary tells keys apart by address.
// Walks visit the entries in key order.
#pragma once
#include "base/abset.h"
#include "base/association.h"
#include "base/btree.h"

class GrowArray;

class MOXBASE_API Dictionary : public AbSet {
  DECLARE_DYNCREATE(Dictionary)

 public:
  Dictionary();
  ~Dictionary() override;
  Dictionary& operator=(const Dictionary& other);  // copyFrom

  static Dictionary* create();

  // Stores value under key: replaces the value of an equal key (keeping the
  // stored key object) or adds a new association. Returns value.
  IObject* atPut(const IObject* key, IObject* value);
  // The value under key (borrowed), or null.
  IObject* atGet(const IObject* key) const;
  IObject* at(const IObject* key) const;
  Association* associationAt(const IObject* key) const;
  // 1 when key has a non-null value.
  int includesKey(const IObject* key) const;
  // Removes the association of key, handing the dictionary's reference to the caller.
  Association* removeKey(const IObject* key);
  // The key of the first association in key order whose value equals value.
  IObject* keyAtValue(const IObject* value) const;
  // A new GrowArray (block size 16, the caller's) of the keys in key order.
  GrowArray* keys() const;
  // The live tree of associations, with a reference for the caller.
  Btree* associations();
  // In-order walks passing the association, the value or the key.
  IObject* assocDo(IterFunc fn, void* data) const;
  IObject* keysDoWith(IterFunc fn, void* data) const;

  // Adds obj, which must be exactly an Association; an equal key already
  // present keeps its association. Null for anything else.
  IObject* add(IObject* obj) override;
  IObject* eachDo(IterFunc fn, void* data) const override;
  // 1 when some value equals value (null values match nothing).
  int includes(const IObject* value) const override;
  // A dictionary is changed by key (removeKey): null.
  IObject* remove(const IObject* obj) override;
  // Removes the associations whose keys equal c's elements (an Association
  // element by its key); empties the dictionary when c is null or this. Returns
  // the tree (borrowed).
  const Collection* removeAll(const Collection* c) override;
  long size() const override;

  // Releases the tree; a cleared dictionary makes a new one when next changed.
  void clear(int all) override;
  int dataInit() override;
  // The copy's tree holds the same associations (shared) in the same order.
  const IObject* copyFrom(const IObject* src) override;
  // The copy's tree holds copies of the associations, sharing keys and values.
  const IObject* deepCopyFrom(const IObject* src) override;

 protected:
  Btree* tree() const;
  // The tree, made again first if the dictionary was cleared; null if it cannot be.
  Btree* usableTree();

 private:
  // The tree when it is one the dictionaries make, with their comparison, and
  // key is one that the lookup and the insertion order alike, so that
  // associationAt and atPut may order key against the stored associations
  // directly, and atPut store it in one descent; byIdentity tells which
  // comparison the tree has. Null otherwise.
  Btree* keyedTree(const IObject* key, int& byIdentity) const;
};

class MOXBASE_API IdentityDictionary : public Dictionary {
  DECLARE_DYNCREATE(IdentityDictionary)

 public:
  IdentityDictionary();
  ~IdentityDictionary() override;

  static IdentityDictionary* create();

  // Keys are compared by address; a null key is allowed.
  int dataInit() override;
};
