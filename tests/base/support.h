// Helpers of the moxbase tests: reading reference counts, a counted Integer that
// knows how many of its kind are alive, and a view of a sequence's blocks.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/moxbase.h"

// Reads and sets the protected reference count of any object of the library.
struct RefProbe : ObjRef {
  static short countOf(const ObjRef* o) { return (o->*(&RefProbe::nrefs))(); }
  static void setCount(ObjRef* o, short n) { (o->*(&RefProbe::initNumRefs))(n); }
};

inline short refs(const ObjRef* o) { return RefProbe::countOf(o); }

// An Integer that counts the live objects of its class, so that tests see
// leaks and early destruction.
class TrackedInt : public Integer {
  DECLARE_DYNCREATE(TrackedInt)

 public:
  TrackedInt() { ++live; }
  ~TrackedInt() override { --live; }
  static TrackedInt* make(int v);
  static int live;
};

// Exposes a sequence's blocks and cursor for checks.
struct SequenceProbe : GrowArray {
  static const GrowArrayNode* firstOf(const GrowArray* a) { return a->*(&SequenceProbe::firstBlock); }
  static const GrowArrayNode* lastOf(const GrowArray* a) { return a->*(&SequenceProbe::lastBlock); }
  static const GrowArrayNode* cursorBlockOf(const GrowArray* a) { return a->*(&SequenceProbe::block); }
  static long cursorIndexOf(const GrowArray* a) { return a->*(&SequenceProbe::ndx); }
  static IObject* getPrevOf(const GrowArray* a) { return (a->*(&SequenceProbe::getPrev))(); }
};

// The fill (top) of each block, first to last.
std::vector<long> blockFills(const GrowArray* a);

// The values of the Integers of a collection in eachDo order; "null" for null.
std::string valuesOf(const Collection* c);

// Checks the block list of a sequence: links both ways, every block of the
// block size, slots from top on null, fills adding up to the size, and (for
// an OrderedCollection) no empty block but a sole one.
void expectWellFormed(const GrowArray* a);

// Exposes a tree's root and its nodes' links and balance.
struct TreeProbe : Btree {
  static const BtreeNode* rootOf(const Btree* t) { return t->*(&TreeProbe::root); }
};
struct NodeProbe : BtreeNode {
  static const BtreeNode* leftOf(const BtreeNode* n) { return n->*(&NodeProbe::left); }
  static const BtreeNode* rightOf(const BtreeNode* n) { return n->*(&NodeProbe::right); }
  static long balanceOf(const BtreeNode* n) { return n->*(&NodeProbe::balance); }
};

// Checks every node's balance against the real heights of its subtrees, the
// height bound of a height-balanced tree, and the node count; returns the height.
int expectBalanced(const Btree* t);

// The Integer values of a tree's elements (or of its associations' keys) by
// pre-order walk, for checking shapes.
std::string preorderOf(const Btree* t);
