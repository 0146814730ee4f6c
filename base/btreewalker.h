// BtreeWalker: visits the nodes of a Btree in in-order, pre-order or
// post-order, applying a walk function to each node or its element; the first
// non-null result ends the walk. The result is kept in one module-wide cell;
// each visit stores its own function's result after it returns, so walks nest.
#pragma once
#include "base/btree.h"

class MOXBASE_API BtreeWalker : public IObject {
  DECLARE_DYNCREATE(BtreeWalker)

 public:
  BtreeWalker();
  ~BtreeWalker() override;

  static BtreeWalker* create(IterFunc fn, BTWalkOrder order);

  // Walks t in the given order, passing each node's element to the walk function.
  IObject* walk(const Btree* t, BTWalkOrder order, void* data);
  // The same, passing the nodes themselves.
  IObject* walkNodes(const Btree* t, BTWalkOrder order, void* data);

 protected:
  IObject* doWalk(const Btree* t, BTWalkOrder order, void* data);
  IObject* doWalkApply(BtreeNode* node, void* data);
  IObject* doWalkInorder(BtreeNode* node, void* data);
  IObject* doWalkPreorder(BtreeNode* node, void* data);
  IObject* doWalkPostorder(BtreeNode* node, void* data);

  IterFunc walkFunc;
  long nodeMode;  // 1: the walk function receives the node; 0: its element
  BTWalkOrder order;

 private:
  static IObject* walkResult;
};
