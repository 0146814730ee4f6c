/*
 * Keeps elements in an AVL tree: a descent compares node after node with a key or a new node, and
 * the way back up repairs balances and rotates. A positive comparison means the node is the
 * greater, so the descent goes left. The recursive steps report through changeData, above all
 * heightChanged, whether the levels above still need repair. That state belongs to the tree, so
 * one add or remove must finish before another starts on it.
 */
#include "base/btree.h"

#include "base/btreeinsert.h"
#include "base/btreewalker.h"
#include "base/growarray.h"

IMPLEMENT_DYNCREATE(Btree, AbSet)
IMPLEMENT_DYNCREATE(IdentityBtree, Btree)

namespace {

// remove hands over the tree's reference, so it is released here. The null result keeps the walk
// going, also past elements the tree does not hold.
IObject* removeFromTree(IObject* element, void* tree) {
  if (IObject* removed = static_cast<Btree*>(tree)->remove(element)) removed->delRef();
  return nullptr;
}

}  // namespace

Btree::Btree()
    : balanceData{nullptr, nullptr, 0, 0},
      changeData{0, 0, nullptr, nullptr, nullptr, 0},
      root(nullptr),
      cmpFunc(nullptr),
      cmpData(nullptr) {}

Btree::~Btree() { Btree::clear(0); }

Btree& Btree::operator=(const Btree& other) {
  copyFrom(&other);
  return *this;
}

Btree* Btree::create() {
  Btree* obj = static_cast<Btree*>(createByRecord(RUNTIME_CLASS(Btree)));
  return finishCreate(obj, [](Btree* t) { return t->dataInit(); });
}

void Btree::putCmpFunc(BtreeCmpFunc fn) { cmpFunc = fn; }

void Btree::putCmpData(void* data) { cmpData = data; }

BtreeCmpFunc Btree::getCmpFunc() const { return cmpFunc; }

Btree::BalanceData& Btree::getBalanceData() { return balanceData; }
BtreeNode*& Btree::p1() { return balanceData.p1; }
BtreeNode*& Btree::p2() { return balanceData.p2; }
long& Btree::b1() { return balanceData.b1; }
long& Btree::b2() { return balanceData.b2; }
Btree::ChangeData& Btree::getChangeData() { return changeData; }

BtreeNode* Btree::rootNode() const { return root; }

int Btree::compareNodes(const BtreeNode* n, const IObject* other) const {
  changeData.lastCmp = cmpFunc ? cmpFunc(n, other, cmpData) : n->cmp(other);
  return changeData.lastCmp;
}

BtreeNode* Btree::createNode(IObject* obj) const { return BtreeNode::create(obj); }

// find's order: the tree's comparison of each node with the key.
struct Btree::LookupStep {
  const Btree& tree;
  const IObject* key;
  int order(const BtreeNode* n) { return tree.compareNodes(n, key); }
};

BtreeNode* Btree::find(const BtreeNode* start, const IObject* key) const {
  LookupStep step{*this, key};
  return descend(start, step);
}

IObject* Btree::find(const IObject* key) const {
  const BtreeNode* n = find(root, key);
  return n ? n->obj : nullptr;
}

int Btree::includes(const IObject* key) const { return find(key) != nullptr; }

long Btree::size() const { return elementCount; }

IObject* Btree::add(IObject* obj) {
  ChangeData& cd = changeData;
  cd.duplicateFound = 0;
  cd.heightChanged = 0;
  cd.workKey = obj;
  cd.workNode = createNode(obj);
  if (!cd.workNode) return obj;
  root = addNode(root);
  if (!cd.duplicateFound) incrElementCount();
  return obj;
}

// add's descent: the new node is made beforehand and compared with each node;
// an equal element frees it.
struct Btree::AddStep {
  Btree& tree;
  // The other operand here is a node, not a bare element. The node classes' cmp unwraps it; an
  // installed comparison function has to do so itself.
  int compare(const BtreeNode* n) { return tree.compareNodes(n, tree.changeData.workNode); }
  BtreeNode* newNode() { return tree.changeData.workNode; }
  void equal(const BtreeNode*) { delRef(tree.changeData.workNode); }
};

BtreeNode* Btree::addNode(BtreeNode* n) {
  AddStep step{*this};
  return insertNode(n, step);
}

IObject* Btree::remove(const IObject* key) {
  ChangeData& cd = changeData;
  cd.duplicateFound = 0;
  cd.heightChanged = 0;
  cd.workKey = key;
  cd.removedObject = nullptr;
  cd.workNode = nullptr;
  root = removeIt(root);
  IObject* removed = cd.removedObject;
  cd.removedObject = nullptr;
  if (removed) decrElementCount();
  return removed;
}

BtreeNode* Btree::removeIt(BtreeNode* n) {
  ChangeData& cd = changeData;
  // The key is not in the tree: no height changed, and removedObject stays null, so remove leaves
  // the count alone.
  if (!n) {
    cd.heightChanged = 0;
    return nullptr;
  }
  const int c = compareNodes(n, cd.workKey);
  if (c > 0) {
    n->left = removeIt(n->left);
    return cd.heightChanged ? removedLeft(n) : n;
  }
  if (c < 0) {
    n->right = removeIt(n->right);
    return cd.heightChanged ? removedRight(n) : n;
  }
  cd.workNode = n;
  cd.removedObject = n->obj;
  // This reference is for remove's caller. It is taken before the node is freed or given another
  // element, since either one drops the node's own reference.
  cd.removedObject->newRef();
  BtreeNode* result;
  if (!n->right) {
    result = n->left;
    cd.heightChanged = 1;
  } else if (!n->left) {
    result = n->right;
    cd.heightChanged = 1;
  } else {
    // With two children the node stays and takes the element of its in-order predecessor, the
    // rightmost node on its left. With 4 at the root over 2 and 6, removing 4 puts 2 in the root
    // and frees the node that held 2.
    n->left = removeMoveLeaf(n->left);
    result = cd.heightChanged ? removedLeft(n) : n;
  }
  // removeMoveLeaf may have changed workNode to the predecessor's node; either way the node is no
  // longer linked from the tree.
  delRef(cd.workNode);
  return result;
}

BtreeNode* Btree::removeMoveLeaf(BtreeNode* r) {
  ChangeData& cd = changeData;
  if (r->right) {
    r->right = removeMoveLeaf(r->right);
    return cd.heightChanged ? removedRight(r) : r;
  }
  cd.workNode->putValue(r->obj);
  cd.workNode = r;
  cd.heightChanged = 1;
  return r->left;
}

// Called when n's left subtree has become one level lower. heightChanged comes in as 1 and is
// cleared where n's subtree keeps its height, which ends the repair further up.
BtreeNode* Btree::removedLeft(BtreeNode* n) {
  ChangeData& cd = changeData;
  BalanceData& bd = balanceData;
  switch (n->balance) {
    case -1:
      n->balance = 0;
      return n;
    case 0:
      n->balance = 1;
      cd.heightChanged = 0;
      return n;
    case 1:
      bd.p1 = n->right;
      bd.b1 = bd.p1->balance;
      if (bd.b1 >= 0) {
        n->right = bd.p1->left;
        bd.p1->left = n;
        // Say the left height is now 1 and the right 3. If p1's subtrees are both 2, the result
        // stays 4 high, with n at 1 and p1 at -1, and repair ends. If they are 1 and 2, both nodes
        // end level and the height drops from 4 to 3, so repair goes on.
        if (bd.b1 == 0) {
          n->balance = 1;
          bd.p1->balance = -1;
          cd.heightChanged = 0;
        } else {
          n->balance = 0;
          bd.p1->balance = 0;
        }
        return bd.p1;
      }
      bd.p2 = bd.p1->left;
      bd.b2 = bd.p2->balance;
      bd.p1->left = bd.p2->right;
      bd.p2->right = bd.p1;
      n->right = bd.p2->left;
      bd.p2->left = n;
      // p2's left subtree went to n and its right one to p1. With b2 at 1 those heights are, say,
      // 0 and 1: n then has 1 and 0, giving -1, and p1 has 1 and 1, giving 0.
      n->balance = bd.b2 == 1 ? -1 : 0;
      bd.p1->balance = bd.b2 == -1 ? 1 : 0;
      bd.p2->balance = 0;
      return bd.p2;
    default:
      return n;
  }
}

// Mirror image of removedLeft, for a right subtree that has become one level lower.
BtreeNode* Btree::removedRight(BtreeNode* n) {
  ChangeData& cd = changeData;
  BalanceData& bd = balanceData;
  switch (n->balance) {
    case 1:
      n->balance = 0;
      return n;
    case 0:
      n->balance = -1;
      cd.heightChanged = 0;
      return n;
    case -1:
      bd.p1 = n->left;
      bd.b1 = bd.p1->balance;
      if (bd.b1 <= 0) {
        n->left = bd.p1->right;
        bd.p1->right = n;
        if (bd.b1 == 0) {
          n->balance = -1;
          bd.p1->balance = 1;
          cd.heightChanged = 0;
        } else {
          n->balance = 0;
          bd.p1->balance = 0;
        }
        return bd.p1;
      }
      bd.p2 = bd.p1->right;
      bd.b2 = bd.p2->balance;
      bd.p1->right = bd.p2->left;
      bd.p2->left = bd.p1;
      n->left = bd.p2->right;
      bd.p2->right = n;
      n->balance = bd.b2 == -1 ? 1 : 0;
      bd.p1->balance = bd.b2 == 1 ? -1 : 0;
      bd.p2->balance = 0;
      return bd.p2;
    default:
      return n;
  }
}

const Collection* Btree::removeAll(const Collection* c) {
  if (c && c != this) {
    // The elements are taken first: c's walk may pass through this very tree
    // (a dictionary walks its own tree), which the removals change.
    GrowArray* elements = c->asArray();
    elements->eachDo(removeFromTree, this);
    elements->delRef();
  } else {
    clear(1);
  }
  return this;
}

IObject* Btree::eachDo(IterFunc fn, void* data) const { return eachDo(fn, BTInorder, data); }

IObject* Btree::eachDo(IterFunc fn, BTWalkOrder order, void* data) const {
  BtreeWalker* walker = BtreeWalker::create(fn, order);
  IObject* result = walker->walk(this, order, data);
  walker->delRef();
  return result;
}

// The children go first because the node's links cannot be read once it is released.
BtreeNode* Btree::kill(BtreeNode* n) {
  if (n) {
    kill(n->left);
    kill(n->right);
    n->delRef();
  }
  return nullptr;
}

void Btree::clear(int all) {
  BtreeNode* r = root;
  // Emptied before the nodes go, so that code run by an element's release finds no freed node
  // through root.
  root = nullptr;
  kill(r);
  zeroElementCount();
  if (all) AbSet::clear(all);
}

int Btree::dataInit() {
  root = nullptr;
  cmpFunc = nullptr;
  return AbSet::dataInit();
}

const IObject* Btree::copyFrom(const IObject* src) {
  if (!AbSet::copyFrom(src)) return nullptr;
  if (src == this) return src;
  const Btree* t = static_cast<const Btree*>(src);
  // The comparison is taken over before addAll, which places each element by it.
  cmpFunc = t->cmpFunc;
  cmpData = t->cmpData;
  clear(1);
  addAll(t);
  return src;
}

const IObject* Btree::deepCopyFrom(const IObject* src) {
  if (!AbSet::deepCopyFrom(src)) return nullptr;
  if (src == this) return src;
  clear(1);
  // addCopyOf gives back an element only when it could not be copied or added, so a non-null
  // result is a failure. Copies made until then stay in the tree.
  return static_cast<const Btree*>(src)->eachDo(addCopyOf, this) ? nullptr : src;
}

IdentityBtree::IdentityBtree() {}

IdentityBtree::~IdentityBtree() {}

IdentityBtree* IdentityBtree::create() {
  return static_cast<IdentityBtree*>(createByRecord(RUNTIME_CLASS(IdentityBtree)));
}

BtreeNode* IdentityBtree::createNode(IObject* obj) const { return IdentityBtreeNode::create(obj); }
