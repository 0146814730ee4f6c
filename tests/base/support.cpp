/*
 * Implements the checks that the tree and sequence tests share. The text renderers hand eachDo a
 * captureless callback and a pointer to the output string, while the structure checks read
 * protected links through the probe structs and compare them with what the container reports. The
 * sequence check uses fatal assertions, which return only from the check itself, so its caller
 * carries on unless it looks for a failure.
 */
#include "support.h"

#include <cmath>

IMPLEMENT_DYNCREATE(TrackedInt, Integer)

int TrackedInt::live = 0;

TrackedInt* TrackedInt::make(int v) {
  TrackedInt* t = static_cast<TrackedInt*>(createByRecord(RUNTIME_CLASS(TrackedInt)));
  t->setValue(v);
  return t;
}

std::vector<long> blockFills(const GrowArray* a) {
  std::vector<long> fills;
  for (const GrowArrayNode* b = SequenceProbe::firstOf(a); b; b = b->nextBlock()) fills.push_back(b->getTop());
  return fills;
}

std::string valuesOf(const Collection* c) {
  std::string text;
  // A null result from the callback lets the walk go on. Null elements are printed, but a non-null
  // one must be an Integer for the cast to hold.
  c->eachDo(
      [](IObject* e, void* out) -> IObject* {
        std::string& s = *static_cast<std::string*>(out);
        if (!s.empty()) s += ' ';
        s += e ? std::to_string(static_cast<Integer*>(e)->getValue()) : "null";
        return nullptr;
      },
      &text);
  return text;
}

void expectWellFormed(const GrowArray* a) {
  const GrowArrayNode* first = SequenceProbe::firstOf(a);
  ASSERT_NE(nullptr, first);
  ASSERT_EQ(nullptr, first->prevBlock());
  // Only an OrderedCollection may have partly filled blocks in the middle; a plain GrowArray has
  // to be packed up to its last block.
  const bool ordered = a->isKindOf(RUNTIME_CLASS(OrderedCollection));
  long total = 0, blocks = 0;
  const GrowArrayNode* last = nullptr;
  for (const GrowArrayNode* b = first; b; b = b->nextBlock()) {
    ++blocks;
    if (b->nextBlock()) {
      ASSERT_EQ(b, b->nextBlock()->prevBlock());
    }
    ASSERT_EQ(a->getBlockSize(), b->getCapacity());
    ASSERT_GE(b->getTop(), 0);
    ASSERT_LE(b->getTop(), b->getCapacity());
    for (long i = b->getTop(); i < b->getCapacity(); ++i) ASSERT_EQ(nullptr, b->itemAt(i)) << "slot " << i;
    if (!ordered && b->nextBlock()) {
      ASSERT_EQ(b->getCapacity(), b->getTop()) << "a GrowArray block before the last is full";
    }
    total += b->getTop();
    last = b;
  }
  ASSERT_EQ(SequenceProbe::lastOf(a), last);
  ASSERT_EQ(a->size(), total);
  // An empty OrderedCollection may keep one empty block, so the check is skipped for that case
  // alone.
  if (ordered && (blocks > 1 || a->size() > 0)) {
    for (const GrowArrayNode* b = first; b; b = b->nextBlock()) ASSERT_GT(b->getTop(), 0) << "an empty block";
  }
}

namespace {

// Children are measured before their parent. Balance is right height minus left: a node with only
// a right leaf has l = 0, r = 1, needs balance 1 and returns 2.
int checkedHeight(const BtreeNode* n, long& nodes, bool& ok) {
  if (!n) return 0;
  ++nodes;
  const int l = checkedHeight(NodeProbe::leftOf(n), nodes, ok);
  const int r = checkedHeight(NodeProbe::rightOf(n), nodes, ok);
  if (NodeProbe::balanceOf(n) != r - l || r - l > 1 || l - r > 1) ok = false;
  return 1 + (l > r ? l : r);
}

}  // namespace

int expectBalanced(const Btree* t) {
  long nodes = 0;
  bool ok = true;
  const int height = checkedHeight(TreeProbe::rootOf(t), nodes, ok);
  EXPECT_TRUE(ok) << "a node's balance differs from its subtrees' heights";
  EXPECT_EQ(t->size(), nodes);
  // A height-balanced tree of n nodes is at most 1.4405 log2(n + 2) - 0.3277 high.
  EXPECT_LE(height, 1.4405 * std::log2(nodes + 2.0) - 0.3277 + 1e-9) << nodes << " nodes";
  return height;
}

std::string preorderOf(const Btree* t) {
  std::string text;
  t->eachDo(
      [](IObject* e, void* out) -> IObject* {
        std::string& s = *static_cast<std::string*>(out);
        // A Dictionary's tree holds associations, so the key stands in for the element and one
        // cast serves both kinds.
        if (e->isKindOf(RUNTIME_CLASS(Association))) e = static_cast<Association*>(e)->key();
        if (!s.empty()) s += ' ';
        s += std::to_string(static_cast<Integer*>(e)->getValue());
        return nullptr;
      },
      BTPreorder, &text);
  return text;
}
