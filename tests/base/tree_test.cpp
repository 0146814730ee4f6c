// The balanced tree: rotations, duplicates, removal, walks and copies.
#include "support.h"

namespace {

class Trees : public testing::Test {
 protected:
  // Runs after each test of the fixture, so a test must release all its TrackedInts before it
  // returns. Plain Integers, used as search keys, are not counted.
  void TearDown() override { EXPECT_EQ(0, TrackedInt::live) << "objects leaked or kept"; }

  // A tree of the given values; the tree holds the only references.
  template <class Tree = Btree>
  static Tree* treeOf(std::initializer_list<int> values) {
    // add takes a reference of its own, so the delRef after it leaves the tree as sole owner. A
    // value given twice would be refused by the tree and freed at once.
    Tree* t = Tree::create();
    for (int v : values) {
      TrackedInt* i = TrackedInt::make(v);
      t->add(i);
      i->delRef();
    }
    return t;
  }
};

// The second argument may be a bare element or another node, so a node is first unwrapped to its
// element. Negating the result turns the order round: 1 against 3 compares as less, comes out
// positive, and 1 is placed after 3.
int reversed(const BtreeNode* node, const IObject* other, void*) {
  const IObject* operand = other;
  if (other->isKindOf(RUNTIME_CLASS(BtreeNode))) operand = static_cast<const BtreeNode*>(other)->value();
  return -node->value()->cmp(operand);
}

}  // namespace

TEST_F(Trees, RotationsOnInsertion) {
  // The orders cover the four shapes that need a rotation: a chain to the right, a chain to the
  // left, and the two bent ones that need a double rotation. Each must end as the same tree, 2
  // over 1 and 3, with all balances 0.
  const std::initializer_list<int> orders[] = {{1, 2, 3}, {3, 2, 1}, {3, 1, 2}, {1, 3, 2}};
  for (const auto& order : orders) {
    Btree* t = treeOf(order);
    EXPECT_EQ("2 1 3", preorderOf(t)) << "the root holds 2";
    EXPECT_EQ(2, expectBalanced(t));
    const BtreeNode* root = TreeProbe::rootOf(t);
    EXPECT_EQ(0, NodeProbe::balanceOf(root));
    EXPECT_EQ(0, NodeProbe::balanceOf(NodeProbe::leftOf(root)));
    EXPECT_EQ(0, NodeProbe::balanceOf(NodeProbe::rightOf(root)));
    t->delRef();
  }
}

TEST_F(Trees, DuplicateKeepsTheFirstObject) {
  Btree* t = Btree::create();
  TrackedInt* first = TrackedInt::make(5);
  TrackedInt* second = TrackedInt::make(5);
  EXPECT_EQ(first, t->add(first));
  EXPECT_EQ(second, t->add(second)) << "add returns its argument even when it keeps the first";
  EXPECT_EQ(1, t->size());
  EXPECT_EQ(first, t->find(second));
  // One reference is the test's and one the tree's.
  EXPECT_EQ(2, refs(first));
  EXPECT_EQ(1, refs(second)) << "the refused node gave its reference back";
  // A null element is refused without changing the tree.
  EXPECT_EQ(nullptr, t->add(nullptr));
  EXPECT_EQ(1, t->size());
  t->delRef();
  first->delRef();
  second->delRef();
}

TEST_F(Trees, RemovalOfANodeWithTwoChildren) {
  // This order fills the tree level by level, so no rotation takes place and the shape before the
  // removal is known.
  Btree* t = treeOf({4, 2, 6, 1, 3, 5, 7});
  EXPECT_EQ("4 2 1 3 6 5 7", preorderOf(t));
  Integer* key = Integer::create(4);
  // The key is a separate Integer that only compares equal; what comes back is the TrackedInt
  // stored in the tree.
  IObject* removed = t->remove(key);
  ASSERT_NE(nullptr, removed);
  EXPECT_EQ(4, static_cast<Integer*>(removed)->getValue());
  EXPECT_EQ(1, refs(removed)) << "the tree's reference went to the caller";
  EXPECT_EQ("3 2 1 6 5 7", preorderOf(t)) << "the root took its in-order predecessor";
  Integer* three = Integer::create(3);
  // 3 moved from its own node up to the root. A count of 2 would mean a reference was taken for
  // the new place and the old one never released.
  EXPECT_EQ(1, refs(t->find(three))) << "the moved element is held once";
  three->delRef();
  // The removed 4 is still held by the test, so all seven elements live until the delRef below.
  EXPECT_EQ(7, TrackedInt::live) << "the predecessor's node was freed, not its element";
  removed->delRef();
  EXPECT_EQ(6, t->size());
  expectBalanced(t);

  Integer* missing = Integer::create(40);
  EXPECT_EQ(nullptr, t->remove(missing));
  EXPECT_EQ(6, t->size());
  missing->delRef();
  key->delRef();
  t->delRef();
}

TEST_F(Trees, RemovalRebalances) {
  // Removing from the short side of each subtree forces single and double rotations.
  const struct {
    std::initializer_list<int> values;
    int removed;
    const char* shape;
  } cases[] = {
      {{2, 1, 3, 4}, 1, "3 2 4"},        // single rotation left
      {{3, 2, 4, 1}, 4, "2 1 3"},        // single rotation right
      {{2, 1, 4, 3}, 1, "3 2 4"},        // double rotation
      {{3, 1, 4, 2}, 4, "2 1 3"},        // double rotation, mirrored
      {{2, 1, 4, 3, 5}, 1, "4 2 3 5"},   // single rotation with a balanced child
  };
  for (const auto& c : cases) {
    Btree* t = treeOf(c.values);
    Integer* key = Integer::create(c.removed);
    // Each key is in its tree, so the result is not null; releasing it frees the element, as the
    // tree was its only owner.
    t->remove(key)->delRef();
    EXPECT_EQ(c.shape, preorderOf(t)) << "removing " << c.removed;
    expectBalanced(t);
    key->delRef();
    t->delRef();
  }
}

TEST_F(Trees, WalkOrdersAndEarlyStop) {
  Btree* t = treeOf({4, 2, 6, 1, 3, 5, 7});
  const struct {
    BTWalkOrder order;
    const char* seen;
  } cases[] = {{BTInorder, "1234567"}, {BTPreorder, "4213657"}, {BTPostorder, "1325764"}};
  auto record = [](IObject* e, void* s) -> IObject* {
    *static_cast<std::string*>(s) += std::to_string(static_cast<Integer*>(e)->getValue());
    return nullptr;
  };
  for (const auto& c : cases) {
    std::string seen;
    EXPECT_EQ(nullptr, t->eachDo(record, c.order, &seen));
    EXPECT_EQ(c.seen, seen);
  }
  std::string none;
  // A value outside the three orders visits nothing and returns null.
  EXPECT_EQ(nullptr, t->eachDo(record, static_cast<BTWalkOrder>(7), &none));
  EXPECT_EQ("", none);

  // Counts its calls and returns the third element, which ends the walk. The default order is
  // in-order, so that element is 3 and the count stays at 3.
  auto third = [](IObject* e, void* n) -> IObject* { return ++*static_cast<int*>(n) == 3 ? e : nullptr; };
  int count = 0;
  IObject* stopped = t->eachDo(third, &count);
  EXPECT_EQ(3, static_cast<Integer*>(stopped)->getValue());
  EXPECT_EQ(3, count);
  t->delRef();
}

TEST_F(Trees, WalkNodesAndNestedWalks) {
  Btree* outer = treeOf({1, 2, 3});
  Btree* inner = treeOf({10, 20});
  // The function reads each node's element, and runs a full walk of another tree.
  struct Nest {
    Btree* inner;
    int visits;
  } nest{inner, 0};
  // walkNodes passes the nodes themselves, not their elements, so the callback has to go through
  // value().
  BtreeWalker* w = BtreeWalker::create(
      [](IObject* node, void* n) -> IObject* {
        Nest& nest = *static_cast<Nest*>(n);
        EXPECT_TRUE(node->isKindOf(RUNTIME_CLASS(BtreeNode)));
        // The inner walk ends with a non-null result that is dropped here. If the two walks shared
        // their stop state, the outer one would end at its first node, 1, and not at 2.
        nest.inner->eachDo([](IObject* e, void*) -> IObject* { return e; }, nullptr);  // stops at once, non-null
        ++nest.visits;
        return static_cast<Integer*>(static_cast<BtreeNode*>(node)->value())->getValue() == 2 ? node : nullptr;
      },
      BTInorder);
  IObject* found = w->walkNodes(outer, BTInorder, &nest);
  ASSERT_NE(nullptr, found);
  EXPECT_EQ(2, static_cast<Integer*>(static_cast<BtreeNode*>(found)->value())->getValue());
  EXPECT_EQ(2, nest.visits) << "the inner walk's result does not end the outer walk";
  w->delRef();
  outer->delRef();
  inner->delRef();
}

TEST_F(Trees, RemoveAll) {
  Btree* t = treeOf({1, 2, 3, 4, 5});
  OrderedCollection* some = OrderedCollection::create(4);
  Integer* two = Integer::create(2);
  Integer* four = Integer::create(4);
  some->add(two);
  some->add(four);
  // The tree starts as 2 over 1 and 4, with 3 and 5 under 4. Removing 2 moves 1 to the root and a
  // left rotation brings up 4; removing 4 then moves up its predecessor 3, which gives 3 over 1
  // and 5.
  EXPECT_EQ(t, t->removeAll(some));
  EXPECT_EQ("3 1 5", preorderOf(t));
  expectBalanced(t);
  // The argument is the tree being emptied, so the removal must not depend on walking a list that
  // shrinks under it.
  EXPECT_EQ(t, t->removeAll(t));
  EXPECT_EQ(0, t->size());
  t->add(two);
  EXPECT_EQ(1, t->size()) << "an emptied tree stays usable";
  // A null collection stands for everything.
  t->removeAll(nullptr);
  EXPECT_EQ(0, t->size());
  for (IObject* o : {static_cast<IObject*>(t), static_cast<IObject*>(some), static_cast<IObject*>(two),
                     static_cast<IObject*>(four)})
    o->delRef();
}

TEST_F(Trees, CopiesKeepTheComparison) {
  Btree* t = Btree::create();
  // Set while the tree is empty, since elements already placed by another comparison would be out
  // of order for this one.
  t->putCmpFunc(reversed);
  for (int v : {1, 2, 3, 4}) {
    TrackedInt* i = TrackedInt::make(v);
    t->add(i);
    i->delRef();
  }
  CString s;
  t->commaDelimited(s);
  EXPECT_STREQ("4, 3, 2, 1", s);
  Btree* shallow = static_cast<Btree*>(t->copyObject());
  shallow->commaDelimited(s);
  EXPECT_STREQ("4, 3, 2, 1", s);
  Integer* two = Integer::create(2);
  EXPECT_EQ(t->find(two), shallow->find(two)) << "the copy shares the elements";
  // One reference from each tree; the test gave up its own after adding.
  EXPECT_EQ(2, refs(t->find(two)));
  two->delRef();
  Btree* deep = static_cast<Btree*>(t->deepCopy());
  deep->commaDelimited(s);
  EXPECT_STREQ("4, 3, 2, 1", s);
  // Four elements shared by t and the shallow copy, and four new ones in the deep copy.
  EXPECT_EQ(8, TrackedInt::live) << "a deep copy holds copies";
  // Copying a tree onto itself must not empty it first, or its elements would be lost.
  EXPECT_EQ(t, t->copyFrom(t));
  EXPECT_EQ(4, t->size());
  for (Btree* x : {t, shallow, deep}) x->delRef();
}

TEST_F(Trees, IdentityTreeOrdersByAddress) {
  IdentityBtree* t = IdentityBtree::create();
  TrackedInt* a = TrackedInt::make(1);
  TrackedInt* b = TrackedInt::make(1);
  t->add(a);
  t->add(b);
  // The same address compares equal, so this second add of a is refused.
  t->add(a);
  EXPECT_EQ(2, t->size()) << "equal values are distinct elements; the same object is one";
  EXPECT_EQ(a, t->find(a));
  EXPECT_EQ(b, t->find(b));
  struct Walk {
    const IObject* last;
    bool ascending;
  } walk{nullptr, true};
  t->eachDo(
      [](IObject* e, void* w) -> IObject* {
        Walk& walk = *static_cast<Walk*>(w);
        // last is null at the first element, which has nothing before it to compare with. Once
        // false, ascending stays false.
        walk.ascending = walk.ascending && (!walk.last || compareAddresses(walk.last, e) < 0);
        walk.last = e;
        return nullptr;
      },
      &walk);
  EXPECT_TRUE(walk.ascending);
  t->delRef();
  a->delRef();
  b->delRef();
}
