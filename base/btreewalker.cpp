/*
 * Walks a tree recursively in one of three orders, handing the walk function either elements or
 * nodes. A null result means go on; a non-null one stays in walkResult and makes the levels above
 * skip their remaining steps. Links are still read after the function has been called, so it must
 * not add to or remove from the tree being walked.
 */
#include "base/btreewalker.h"

IMPLEMENT_DYNCREATE(BtreeWalker, IObject)

IObject* BtreeWalker::walkResult = nullptr;

BtreeWalker::BtreeWalker() : walkFunc(nullptr), nodeMode(0), order(BTInorder) {}

BtreeWalker::~BtreeWalker() {}

BtreeWalker* BtreeWalker::create(IterFunc fn, BTWalkOrder walkOrder) {
  BtreeWalker* w = static_cast<BtreeWalker*>(createByRecord(RUNTIME_CLASS(BtreeWalker)));
  w->walkFunc = fn;
  w->nodeMode = 0;
  w->order = walkOrder;
  return w;
}

IObject* BtreeWalker::walk(const Btree* t, BTWalkOrder walkOrder, void* data) {
  nodeMode = 0;
  return doWalk(t, walkOrder, data);
}

IObject* BtreeWalker::walkNodes(const Btree* t, BTWalkOrder walkOrder, void* data) {
  nodeMode = 1;
  return doWalk(t, walkOrder, data);
}

IObject* BtreeWalker::doWalk(const Btree* t, BTWalkOrder walkOrder, void* data) {
  walkResult = nullptr;
  if (!t) return nullptr;
  switch (walkOrder) {
    case BTInorder: return doWalkInorder(t->root, data);
    case BTPreorder: return doWalkPreorder(t->root, data);
    case BTPostorder: return doWalkPostorder(t->root, data);
    default: return nullptr;
  }
}

IObject* BtreeWalker::doWalkApply(BtreeNode* node, void* data) {
  // A null function counts as one that returns null: the whole tree is passed and the walk gives
  // null.
  if (!walkFunc) {
    walkResult = nullptr;
    return walkResult;
  }
  IObject* result = walkFunc(nodeMode == 1 ? node : node->obj, data);
  walkResult = result;
  return walkResult;
}

IObject* BtreeWalker::doWalkInorder(BtreeNode* node, void* data) {
  if (!node) return nullptr;
  // With 2 at the root over 1 and 3 and a function that stops at 2, the left side gives null, 2
  // sets walkResult, and 3 is never visited.
  if (!doWalkInorder(node->left, data) && !doWalkApply(node, data)) doWalkInorder(node->right, data);
  return walkResult;
}

IObject* BtreeWalker::doWalkPreorder(BtreeNode* node, void* data) {
  if (!node) return nullptr;
  if (!doWalkApply(node, data) && !doWalkPreorder(node->left, data)) doWalkPreorder(node->right, data);
  return walkResult;
}

IObject* BtreeWalker::doWalkPostorder(BtreeNode* node, void* data) {
  if (!node) return nullptr;
  if (!doWalkPostorder(node->left, data) && !doWalkPostorder(node->right, data)) doWalkApply(node, data);
  return walkResult;
}
