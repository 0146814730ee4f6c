// Btree: the library's sorted collection, a height-balanced binary search tree
// (AVL). Each node holds one element; each node's subtrees differ in height by
// at most one, restored after insertion and removal by single and double
// rotations. Elements are ordered by their own cmp, or by an installed
// comparison function; IdentityBtree orders them by address.
#pragma once
#include "base/abset.h"
#include "base/btreenode.h"

enum BTWalkOrder {
  BTInorder = 0,    // left subtree, node, right subtree
  BTPreorder = 1,   // node, left, right
  BTPostorder = 2,  // left, right, node
};

// Compares a tree node with the other operand (a node of the tree's node class
// during insertion, the caller's key during lookup and removal), with the sign
// convention of cmp; data is the tree's cmpData.
typedef int (*BtreeCmpFunc)(const BtreeNode* node, const IObject* other, void* data);

class MOXBASE_API Btree : public AbSet {
  DECLARE_DYNCREATE(Btree)
  friend class BtreeWalker;

 public:
  // Working storage of one rotation.
  struct BalanceData {
    BtreeNode* p1;  // first node moved
    BtreeNode* p2;  // second node moved
    long b1;        // saved balance of p1
    long b2;        // saved balance of p2
  };
  // Working storage of one insertion or removal.
  struct ChangeData {
    long heightChanged;      // the subtree just processed grew or shrank
    long duplicateFound;     // the insertion met an equal element
    BtreeNode* workNode;     // insertion: the new node; removal: the node to free
    IObject* removedObject;  // removal: the element taken out, the caller's reference
    const IObject* workKey;  // the element inserted or the key removed
    long lastCmp;            // result of the last comparison
  };

  Btree();
  ~Btree() override;
  Btree& operator=(const Btree& other);  // copyFrom

  static Btree* create();

  void putCmpFunc(BtreeCmpFunc fn);
  void putCmpData(void* data);
  BtreeCmpFunc getCmpFunc() const;
  // The stored element equal to key (borrowed), or null.
  IObject* find(const IObject* key) const;

  // The node whose element probe.order(n) finds equal (0) to the probe's key,
  // descending as find does (positive: left); null if none. Defined in
  // base/btreeinsert.h.
  template <class Probe>
  BtreeNode* findWith(Probe& probe) const;
  // A key looked up and, when absent, stored, in one descent (a dictionary's
  // atPut). probe.order(n) gives the order of n's element against the key, with
  // the sign convention of cmp, and must order as the tree's insertion would
  // order the element that probe.make() returns; make() returns the element for
  // the key, with a creation reference that the tree takes over. Stops at the
  // first node ordered equal to the key; when there is none, inserts the new
  // element where the key belongs, rebalanced as add does. Returns the node
  // stopped at or the new one (borrowed), null when make() gave nothing.
  // Defined in base/btreeinsert.h.
  template <class Probe>
  BtreeNode* findOrInsert(Probe& probe);

  // Inserts obj unless an equal element is present (the tree keeps the one it
  // has); returns obj. Null adds nothing.
  IObject* add(IObject* obj) override;
  IObject* eachDo(IterFunc fn, void* data) const override;
  int includes(const IObject* key) const override;
  // Removes the element equal to key and hands the tree's reference to the caller.
  IObject* remove(const IObject* key) override;
  // Removes the elements equal to c's; empties the tree when c is null or this tree.
  const Collection* removeAll(const Collection* c) override;
  long size() const override;

  void clear(int all) override;
  int dataInit() override;
  // The same elements (shared) in the same order, with the same comparison.
  const IObject* copyFrom(const IObject* src) override;
  // A copy (copyObject) of each element.
  const IObject* deepCopyFrom(const IObject* src) override;

  // The walk in the given order; an order other than the three visits nothing.
  virtual IObject* eachDo(IterFunc fn, BTWalkOrder order, void* data) const;

 protected:
  virtual BtreeNode* createNode(IObject* obj) const;

  BalanceData& getBalanceData();
  BtreeNode*& p1();
  BtreeNode*& p2();
  long& b1();
  long& b2();
  ChangeData& getChangeData();

  int compareNodes(const BtreeNode* n, const IObject* other) const;
  BtreeNode* find(const BtreeNode* start, const IObject* key) const;
  BtreeNode* rootNode() const;
  // Releases the subtree n, each node releasing its element. Null.
  BtreeNode* kill(BtreeNode* n);

  // The steps of insertion and removal; each returns the new root of subtree n.
  BtreeNode* addNode(BtreeNode* n);
  BtreeNode* removeIt(BtreeNode* n);
  BtreeNode* removeMoveLeaf(BtreeNode* r);
  BtreeNode* removedLeft(BtreeNode* n);
  BtreeNode* removedRight(BtreeNode* n);

  BalanceData balanceData;
  mutable ChangeData changeData;
  BtreeNode* root;
  BtreeCmpFunc cmpFunc;
  void* cmpData;

 private:
  // How the descents meet each node: find's (the tree's comparison with the
  // key), add's (the new node, made beforehand) and findOrInsert's (the probe's
  // order, the node made on arrival).
  struct AddStep;
  struct LookupStep;
  template <class Probe>
  struct KeyedStep;
  // find's descent from start, with probe ordering each node against the key.
  template <class Probe>
  BtreeNode* descend(const BtreeNode* start, Probe& probe) const;
  // addNode's algorithm, with step giving the comparison, the new node and
  // what an equal element means.
  template <class Step>
  BtreeNode* insertNode(BtreeNode* n, Step& step);
};

class MOXBASE_API IdentityBtree : public Btree {
  DECLARE_DYNCREATE(IdentityBtree)

 public:
  IdentityBtree();
  ~IdentityBtree() override;

  static IdentityBtree* create();

 protected:
  BtreeNode* createNode(IObject* obj) const override;
};
