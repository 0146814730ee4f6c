// Btree's descents as templates, so that a caller's probe is compiled into its
// own descent: find's (descend, also behind findWith), and the insertion step
// shared by add (through addNode) and by the one-descent findOrInsert. Include
// it where findWith or findOrInsert is called.
#pragma once
#include "base/btree.h"

template <class Probe>
BtreeNode* Btree::descend(const BtreeNode* start, Probe& probe) const {
  const BtreeNode* n = start;
  while (n) {
    const int c = probe.order(n);
    changeData.lastCmp = c;
    if (c == 0) return const_cast<BtreeNode*>(n);
    n = c > 0 ? n->left : n->right;
  }
  return nullptr;
}

template <class Probe>
BtreeNode* Btree::findWith(Probe& probe) const {
  return descend(root, probe);
}

// findOrInsert's descent: the probe orders each node against the key; the node
// is made only where the key belongs, and an equal element is where it stops.
template <class Probe>
struct Btree::KeyedStep {
  Btree& tree;
  Probe& probe;
  BtreeNode* reached;

  int compare(const BtreeNode* n) {
    const int c = probe.order(n);
    tree.changeData.lastCmp = c;
    return c;
  }
  BtreeNode* newNode() {
    ChangeData& cd = tree.changeData;
    IObject* element = probe.make();
    cd.workKey = element;
    cd.workNode = nullptr;
    if (element) {
      try {
        cd.workNode = tree.createNode(element);
      } catch (...) {
        element->delRef();
        throw;
      }
      element->delRef();
    }
    if (!cd.workNode) {
      // Nothing to insert: the subtree stays empty and unchanged.
      cd.heightChanged = 0;
      cd.duplicateFound = 1;
    }
    reached = cd.workNode;
    return cd.workNode;
  }
  void equal(BtreeNode* n) { reached = n; }
};

template <class Step>
BtreeNode* Btree::insertNode(BtreeNode* n, Step& step) {
  ChangeData& cd = changeData;
  BalanceData& bd = balanceData;
  if (!n) {
    cd.heightChanged = 1;
    return step.newNode();
  }
  const int c = step.compare(n);
  if (c == 0) {
    cd.heightChanged = 0;
    cd.duplicateFound = 1;
    step.equal(n);
    return n;
  }
  BtreeNode* top;
  if (c > 0) {
    n->left = insertNode(n->left, step);
    if (cd.duplicateFound || !cd.heightChanged) return n;
    switch (n->balance) {
      case 1:
        n->balance = 0;
        cd.heightChanged = 0;
        return n;
      case 0:
        n->balance = -1;
        return n;
      case -1:
        bd.p1 = n->left;
        if (bd.p1->balance == -1) {
          n->left = bd.p1->right;
          bd.p1->right = n;
          n->balance = 0;
          top = bd.p1;
        } else {
          bd.p2 = bd.p1->right;
          bd.p1->right = bd.p2->left;
          bd.p2->left = bd.p1;
          n->left = bd.p2->right;
          bd.p2->right = n;
          n->balance = bd.p2->balance == -1 ? 1 : 0;
          bd.p1->balance = bd.p2->balance == 1 ? -1 : 0;
          top = bd.p2;
        }
        break;
      default:
        return n;
    }
  } else {
    n->right = insertNode(n->right, step);
    if (cd.duplicateFound || !cd.heightChanged) return n;
    switch (n->balance) {
      case -1:
        n->balance = 0;
        cd.heightChanged = 0;
        return n;
      case 0:
        n->balance = 1;
        return n;
      case 1:
        bd.p1 = n->right;
        if (bd.p1->balance == 1) {
          n->right = bd.p1->left;
          bd.p1->left = n;
          n->balance = 0;
          top = bd.p1;
        } else {
          bd.p2 = bd.p1->left;
          bd.p1->left = bd.p2->right;
          bd.p2->right = bd.p1;
          n->right = bd.p2->left;
          bd.p2->left = n;
          n->balance = bd.p2->balance == 1 ? -1 : 0;
          bd.p1->balance = bd.p2->balance == -1 ? 1 : 0;
          top = bd.p2;
        }
        break;
      default:
        return n;
    }
  }
  top->balance = 0;
  cd.heightChanged = 0;
  return top;
}

template <class Probe>
BtreeNode* Btree::findOrInsert(Probe& probe) {
  ChangeData& cd = changeData;
  cd.duplicateFound = 0;
  cd.heightChanged = 0;
  KeyedStep<Probe> step{*this, probe, nullptr};
  root = insertNode(root, step);
  if (!cd.duplicateFound) incrElementCount();
  return step.reached;
}
