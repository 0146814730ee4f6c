// BtreeNode: one node of a Btree, holding one counted element and the balance
// of its subtrees; IdentityBtreeNode orders its element by address.
#pragma once
#include "base/iobject.h"

class MOXBASE_API BtreeNode : public IObject {
  DECLARE_DYNCREATE(BtreeNode)
  friend class Btree;
  friend class BtreeWalker;

 public:
  BtreeNode();
  ~BtreeNode() override;
  // A node belongs to one tree; it is not copied by assignment.
  BtreeNode& operator=(const BtreeNode&) = delete;

  // Nodes come from the library's slot pool: a tree makes and frees one per element.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);

  // A node holding obj (with a reference); null, and nothing made, for a null obj.
  static BtreeNode* create(IObject* obj);

  IObject* value() const { return obj; }
  IObject* putValue(IObject* v);

  // obj's cmp of the other node's element when other is exactly a BtreeNode,
  // otherwise of other itself.
  int cmp(const IObject* other) const override;
  void clear(int all) override;
  int dataInit() override;

 protected:
  IObject* getObj() const;
  BtreeNode* leftNode() const;
  BtreeNode* rightNode() const;

  IObject* obj;
  long balance;  // height of the right subtree minus that of the left: -1, 0, +1
  BtreeNode* left;
  BtreeNode* right;

  // Creation as create, by the given record (a class derived from BtreeNode).
  static BtreeNode* createWith(CRuntimeClass* pClass, IObject* obj);
};

class MOXBASE_API IdentityBtreeNode : public BtreeNode {
  DECLARE_DYNCREATE(IdentityBtreeNode)

 public:
  IdentityBtreeNode();
  ~IdentityBtreeNode() override;

  static IdentityBtreeNode* create(IObject* obj);

  // By address: obj against the other node's element when other is exactly an
  // IdentityBtreeNode, otherwise against other itself.
  int cmp(const IObject* other) const override;
};
