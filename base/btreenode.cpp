/*
 * Holds one element, a balance and two child links for a tree that edits these fields directly as
 * a friend. A node owns a reference to its element but none to its children, so Btree can free a
 * single node during removal and has to walk the tree to free them all. Comparison unwraps an
 * operand that is a node of the same kind.
 */
#include "base/btreenode.h"

#include "base/slotpool.h"

IMPLEMENT_DYNCREATE(BtreeNode, IObject)
IMPLEMENT_DYNCREATE(IdentityBtreeNode, BtreeNode)

void* BtreeNode::operator new(size_t size) { return treeEntryPool.allocate(size); }

// The destructor is virtual, so size is that of the object's real class, IdentityBtreeNode
// included, and matches what operator new asked for.
void BtreeNode::operator delete(void* p, size_t size) { treeEntryPool.release(p, size); }

BtreeNode::BtreeNode() : obj(nullptr), balance(0), left(nullptr), right(nullptr) {}

BtreeNode::~BtreeNode() { BtreeNode::clear(0); }

BtreeNode* BtreeNode::createWith(CRuntimeClass* pClass, IObject* element) {
  BtreeNode* node = static_cast<BtreeNode*>(createByRecord(pClass));
  return finishCreate(node, [element](BtreeNode* n) {
    n->putValue(element);
    // A null element makes creation fail; cmp calls through obj and needs one.
    return element != nullptr;
  });
}

BtreeNode* BtreeNode::create(IObject* element) { return createWith(RUNTIME_CLASS(BtreeNode), element); }

IObject* BtreeNode::getObj() const { return obj; }

IObject* BtreeNode::putValue(IObject* v) {
  replaceRef(obj, v);
  return v;
}

BtreeNode* BtreeNode::leftNode() const { return left; }

BtreeNode* BtreeNode::rightNode() const { return right; }

int BtreeNode::cmp(const IObject* other) const {
  if (other && other->GetRuntimeClass() == RUNTIME_CLASS(BtreeNode)) {
    const IObject* otherObj = static_cast<const BtreeNode*>(other)->obj;
    if (otherObj) return obj->cmp(otherObj);
  }
  return obj->cmp(other);
}

void BtreeNode::clear(int all) {
  delRef(obj);
  if (all) IObject::clear(all);
}

int BtreeNode::dataInit() { return IObject::dataInit(); }

IdentityBtreeNode::IdentityBtreeNode() {}

IdentityBtreeNode::~IdentityBtreeNode() {}

IdentityBtreeNode* IdentityBtreeNode::create(IObject* element) {
  return static_cast<IdentityBtreeNode*>(createWith(RUNTIME_CLASS(IdentityBtreeNode), element));
}

int IdentityBtreeNode::cmp(const IObject* other) const {
  const IObject* operand = other;
  if (other && other->GetRuntimeClass() == RUNTIME_CLASS(IdentityBtreeNode))
    operand = static_cast<const IdentityBtreeNode*>(other)->obj;
  // A bare key counts by its own address, so an equal object elsewhere in memory does not match.
  return compareAddresses(obj, operand);
}
