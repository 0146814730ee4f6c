// GrowArray, OrderedCollection and the collection protocol they answer.
#include <functional>

#include "support.h"

namespace {

// TearDown demands that no TrackedInt is alive, so a test has to release what it made and what a
// removal handed to it; a forgotten delRef fails the test even when its other checks pass.
class Sequences : public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(0, TrackedInt::live) << "objects leaked or kept"; }

  // A sequence of Integers first, first + 1, ...; the sequence holds the only references.
  template <class Seq>
  static Seq* filled(long blockSize, int n, int first = 0) {
    Seq* s = Seq::create(blockSize);
    for (int i = 0; i < n; ++i) {
      TrackedInt* t = TrackedInt::make(first + i);
      s->add(t);
      t->delRef();
    }
    return s;
  }
  static OrderedCollection* ordered(long blockSize, int n, int first = 0) {
    return filled<OrderedCollection>(blockSize, n, first);
  }
  static std::string range(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += (s.empty() ? "" : " ") + std::to_string(i);
    return s;
  }
};

// Serves as the test for select, reject and detect and as the function for collect, whose results
// show that a non-zero answer adds the element itself, not the answer.
int isEven(IObject* e, void*) { return static_cast<Integer*>(e)->getValue() % 2 == 0; }
int never(IObject*, void*) { return 0; }

}  // namespace

TEST_F(Sequences, BlockSizesBelowOneAreRefused) {
  OrderedCollection* kept = ordered(4, 3);
  const std::function<void()> bad[] = {
      [] { GrowArray::create(0); },
      [] { OrderedCollection::create(-1); },
      [] { GrowArrayNode::create(0); },
      [kept] { kept->initialize(0); },
  };
  for (const auto& f : bad) {
    try {
      f();
      ADD_FAILURE() << "no exception";
    } catch (IObjectError e) {
      EXPECT_EQ(IObjectBadSize, e);
    }
  }
  EXPECT_EQ("0 1 2", valuesOf(kept)) << "a refused initialize leaves the collection as it was";
  EXPECT_EQ(4, kept->getBlockSize());
  kept->delRef();
}

// With blocks of 16, index 16 is the first slot of the second block, so atGet has to cross the
// block boundary, and last must agree with it. The refused indexes are 17, one past the end, and
// -1.
TEST_F(Sequences, SeventeenthElementOpensASecondBlock) {
  GrowArray* sequences[] = {filled<GrowArray>(16, 17), ordered(16, 17)};
  for (GrowArray* s : sequences) {
    SCOPED_TRACE(s->className());
    expectWellFormed(s);
    EXPECT_EQ((std::vector<long>{16, 1}), blockFills(s));
    EXPECT_EQ(16, static_cast<Integer*>(s->atGet(16))->getValue());
    EXPECT_EQ(16, static_cast<Integer*>(s->last())->getValue());
    EXPECT_EQ(0, static_cast<Integer*>(s->first())->getValue());
    EXPECT_EQ(nullptr, s->atGet(17));
    EXPECT_EQ(nullptr, s->atGet(-1));
    s->delRef();
  }
}

TEST_F(Sequences, IndexedAccessReplacesAndReleases) {
  GrowArray* a = filled<GrowArray>(3, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(i, static_cast<Integer*>(a->atGet(i))->getValue());
  TrackedInt* x = TrackedInt::make(99);
  // x ends with two references, the test's and the array's. Ten elements and x make eleven, less
  // the replaced 4, which the array alone held: ten stay alive.
  EXPECT_EQ(x, a->atPut(4, x));
  EXPECT_EQ(2, refs(x));
  EXPECT_EQ(10, TrackedInt::live) << "the replaced element was released";
  EXPECT_EQ(nullptr, a->atPut(10, x));
  EXPECT_EQ(2, refs(x)) << "no reference taken out of range";
  EXPECT_EQ("0 1 2 3 99 5 6 7 8 9", valuesOf(a));
  x->delRef();
  a->delRef();
}

TEST_F(Sequences, AddFirst) {
  // An empty collection and one with room in its first block take the element there. Four elements
  // fill that block, so a new one opens in front, {1, 4}; with five, the second block stays as it
  // was, {1, 4, 1}.
  const struct {
    int n;
    std::vector<long> fills;
  } cases[] = {{0, {1}}, {2, {3}}, {4, {1, 4}}, {5, {1, 4, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    OrderedCollection* s = ordered(4, c.n);
    TrackedInt* x = TrackedInt::make(-1);
    EXPECT_EQ(x, s->addFirst(x));
    x->delRef();
    expectWellFormed(s);
    EXPECT_EQ(c.fills, blockFills(s));
    EXPECT_EQ(c.n ? "-1 " + range(0, c.n - 1) : "-1", valuesOf(s));
    s->delRef();
  }
}

TEST_F(Sequences, InsertionsIntoFullBlocksSpillAtMostOneElement) {
  // Blocks hold 8. In the first row 99 goes to slot 4 of 0 .. 7, which pushes 7 out; the next
  // block is full, so 7 gets a block of its own and the fills are 8, 1, 8. Insertion before an
  // index in a full block spills the other way, out of the block's front.
  const struct {
    int n;
    bool dropFirst;  // remove element 0 before inserting
    long index;
    bool after;
    std::vector<long> fills;
  } cases[] = {
      {16, false, 3, true, {8, 1, 8}},    // full block, full next: a new block in between takes the spilled element
      {16, false, 7, true, {8, 1, 8}},    // after the block's last slot: the new element opens the new block
      {12, false, 3, true, {8, 5}},       // the next block has room at its front
      {8, false, 7, true, {8, 1}},        // no next block
      {5, false, 2, true, {6}},           // room in the block itself
      {8, false, 0, false, {1, 8}},       // before the first of a full first block
      {8, false, 3, false, {1, 8}},       // inside a full first block: its first element moves to a new block
      {16, false, 9, false, {8, 1, 8}},   // the previous block is full too
      {16, true, 9, false, {8, 8}},       // the previous block has room at its end
      {12, false, 8, false, {8, 5}},      // room in the block itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << (c.after ? " after " : " before ") << c.index);
    OrderedCollection* s = ordered(8, c.n);
    std::vector<int> model;
    for (int i = 0; i < c.n; ++i) model.push_back(i);
    // Dropping 0 leaves 1 .. 7 and 8 .. 15. Index 9 is then the element 10; 99 goes in before it
    // and 8 moves to the end of the first block, so both blocks hold 8.
    if (c.dropFirst) {
      s->removeFirst()->delRef();
      model.erase(model.begin());
    }
    model.insert(model.begin() + c.index + (c.after ? 1 : 0), 99);
    TrackedInt* x = TrackedInt::make(99);
    EXPECT_EQ(x, c.after ? s->addAfterIndex(x, c.index) : s->addBeforeIndex(x, c.index));
    x->delRef();
    expectWellFormed(s);
    std::string expected;
    for (int v : model) expected += (expected.empty() ? "" : " ") + std::to_string(v);
    EXPECT_EQ(expected, valuesOf(s));
    EXPECT_EQ(c.fills, blockFills(s));
    s->delRef();
  }
  OrderedCollection* s = ordered(8, 2);
  TrackedInt* x = TrackedInt::make(99);
  EXPECT_EQ(nullptr, s->addAfterIndex(x, 2));
  EXPECT_EQ(nullptr, s->addBeforeIndex(x, -1));
  EXPECT_EQ(1, refs(x));
  x->delRef();
  s->delRef();
}

TEST_F(Sequences, InsertionByElementAndNeighbours) {
  OrderedCollection* s = ordered(4, 3);
  Integer* one = Integer::create(1);
  Integer* missing = Integer::create(7);
  TrackedInt* x = TrackedInt::make(10);
  TrackedInt* y = TrackedInt::make(11);
  // The search for the neighbour goes by equality, as the probes are objects of their own. 0 1 2
  // becomes 0 1 10 2, then 0 11 1 10 2.
  EXPECT_EQ(x, s->addAfter(x, one));
  EXPECT_EQ(y, s->addBefore(y, one));
  EXPECT_EQ(nullptr, s->addAfter(x, missing));
  EXPECT_EQ(nullptr, s->addBefore(x, missing));
  EXPECT_EQ("0 11 1 10 2", valuesOf(s));
  EXPECT_EQ(x, s->after(one));
  EXPECT_EQ(y, s->before(one));
  EXPECT_EQ(nullptr, s->after(missing));
  Integer* zero = Integer::create(0);
  EXPECT_EQ(nullptr, s->before(zero)) << "the first element has no predecessor";
  for (IObject* o : {static_cast<IObject*>(one), static_cast<IObject*>(missing), static_cast<IObject*>(zero),
                     static_cast<IObject*>(x), static_cast<IObject*>(y)})
    o->delRef();
  s->delRef();
}

TEST_F(Sequences, SearchesByEqualityAndIdentity) {
  OrderedCollection* s = ordered(2, 3, 1);  // 1 2 3
  TrackedInt* anotherOne = TrackedInt::make(1);
  s->add(anotherOne);  // 1 2 3 1
  Integer* probe = Integer::create(1);
  Integer* absent = Integer::create(5);
  EXPECT_EQ(3, s->indexOf(probe)) << "the highest matching index";
  EXPECT_EQ(-1, s->indexOf(absent));
  EXPECT_EQ(1, s->includes(probe));
  EXPECT_EQ(0, s->includes(absent));
  EXPECT_EQ(0, s->includesIdentity(probe));
  EXPECT_EQ(1, s->includesIdentity(anotherOne));
  probe->delRef();
  absent->delRef();
  anotherOne->delRef();
  s->delRef();
}

TEST_F(Sequences, NullElementsStopSearchesAndRemovals) {
  OrderedCollection* s = ordered(4, 1, 1);
  s->add(nullptr);
  TrackedInt* two = TrackedInt::make(2);
  s->add(two);  // 1 null 2
  Integer* probe = Integer::create(2);
  Integer* one = Integer::create(1);
  EXPECT_EQ(nullptr, s->remove(probe)) << "the search ends at the null element";
  EXPECT_EQ(nullptr, s->after(one));
  EXPECT_EQ(nullptr, s->addAfter(two, probe));
  // removeIndex answers null both for a null element and for a refused index, so the size of 3 is
  // what shows that nothing was taken out.
  EXPECT_EQ(nullptr, s->removeIndex(1));
  EXPECT_EQ(3, s->size());
  EXPECT_EQ(1, s->includes(probe)) << "a walk passes null elements";
  EXPECT_EQ(2, s->indexOf(probe));
  EXPECT_EQ(s, s->removeAll(s));
  EXPECT_EQ("null 2", valuesOf(s)) << "emptying stops at a null first element";
  probe->delRef();
  one->delRef();
  two->delRef();
  s->delRef();
}

// After remove the cursor rests on the element that followed the removed one,
// or on the new last element; put then replaces that element.
TEST_F(Sequences, RemoveLeavesTheCursorOnTheFollower) {
  // Removing 3 takes the first block's last element, so the cursor has to step into the next block
  // to reach 4. In the last row the removed 4 was alone in its block; the block goes, and the
  // cursor falls back to 3 in the first.
  const struct {
    int n;
    bool splitFirst;  // insert 99 after index 3, giving blocks 4, 1, ...
    int removed;
    const char* afterPut;
    std::vector<long> fills;
  } cases[] = {
      {8, false, 1, "0 -1 3 4 5 6 7", {3, 4}},
      {8, false, 3, "0 1 2 -1 5 6 7", {3, 4}},
      {8, false, 7, "0 1 2 3 4 5 -1", {4, 3}},
      {8, true, 99, "0 1 2 3 -1 5 6 7", {4, 4}},
      {5, false, 4, "0 1 2 -1", {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.removed);
    OrderedCollection* s = ordered(4, c.n);
    // Blocks 4 and 4 become 4, 1 and 4 with 99 alone in the middle; removing it takes that block
    // away and leaves the cursor on the element 4. The delRef gives up the test's reference and
    // leaves the collection's.
    if (c.splitFirst) s->addAfterIndex(TrackedInt::make(99), 3)->delRef();
    Integer* key = Integer::create(c.removed);
    IObject* removed = s->remove(key);
    ASSERT_NE(nullptr, removed);
    EXPECT_EQ(1, refs(removed)) << "the collection's reference went to the caller";
    removed->delRef();
    TrackedInt* marker = TrackedInt::make(-1);
    // put shows where the cursor is: the element that -1 replaces is the one it rested on.
    EXPECT_EQ(marker, s->put(marker));
    marker->delRef();
    expectWellFormed(s);
    EXPECT_EQ(c.afterPut, valuesOf(s));
    EXPECT_EQ(c.fills, blockFills(s));
    key->delRef();
    s->delRef();
  }
  OrderedCollection* single = ordered(4, 1);
  Integer* zero = Integer::create(0);
  single->remove(zero)->delRef();
  EXPECT_EQ(nullptr, single->put(zero)) << "an emptied collection's cursor is reset";
  zero->delRef();
  single->delRef();
}

TEST_F(Sequences, RemovalsAtTheEnds) {
  OrderedCollection* s = ordered(2, 5);
  IObject* first = s->removeFirst();
  IObject* last = s->removeLast();
  // The two removals leave 1 2 3 with 1 alone in the first block, so index 1 is the first slot of
  // the second.
  IObject* middle = s->removeIndex(1);
  EXPECT_EQ(0, static_cast<Integer*>(first)->getValue());
  EXPECT_EQ(4, static_cast<Integer*>(last)->getValue());
  EXPECT_EQ(2, static_cast<Integer*>(middle)->getValue());
  EXPECT_EQ(nullptr, s->removeIndex(2));
  EXPECT_EQ(nullptr, s->removeIndex(-1));
  for (IObject* o : {first, last, middle}) o->delRef();
  EXPECT_EQ("1 3", valuesOf(s));
  expectWellFormed(s);
  s->removeLast()->delRef();
  s->removeLast()->delRef();
  EXPECT_EQ(nullptr, s->removeLast());
  EXPECT_EQ(nullptr, s->removeFirst());
  EXPECT_EQ(std::vector<long>{0}, blockFills(s)) << "the single block stays";
  // The kept block takes new elements from slot 0 again. The pointer stays valid after delRef
  // because the collection holds the object.
  TrackedInt* again = TrackedInt::make(8);
  s->add(again);
  again->delRef();
  EXPECT_EQ(again, SequenceProbe::firstOf(s)->itemAt(0));
  s->delRef();
}

TEST_F(Sequences, RemoveAll) {
  GrowArray* a = filled<GrowArray>(5, 12);
  OrderedCollection* other = ordered(3, 3, 4);  // 4 5 6
  // A GrowArray refuses to remove given elements, so both calls return null and the size stays 12.
  // A null argument means empty the whole array, which keeps one empty block and the block size.
  EXPECT_EQ(nullptr, a->removeAll(other));
  EXPECT_EQ(nullptr, a->remove(other->first()));
  EXPECT_EQ(12, a->size());
  EXPECT_EQ(a, a->removeAll(nullptr));
  EXPECT_EQ(0, a->size());
  EXPECT_EQ(std::vector<long>{0}, blockFills(a));
  EXPECT_EQ(5, a->getBlockSize());

  OrderedCollection* s = ordered(2, 8);
  // The same object goes in twice, with a reference for each place. Removing 4 5 6 takes the first
  // 5 and leaves the one at the end.
  s->add(s->atGet(5));  // 0 .. 7 5
  EXPECT_EQ(other, s->removeAll(other));
  EXPECT_EQ("0 1 2 3 7 5", valuesOf(s)) << "one equal element removed for each";
  EXPECT_EQ(s, s->removeAll(s));
  EXPECT_EQ(0, s->size());
  expectWellFormed(s);
  for (IObject* o : {static_cast<IObject*>(a), static_cast<IObject*>(other), static_cast<IObject*>(s)}) o->delRef();
}

TEST_F(Sequences, AddAllAppendsInOrderAlsoFromItself) {
  GrowArray* sequences[] = {filled<GrowArray>(2, 3), ordered(2, 3)};
  for (GrowArray* s : sequences) {
    SCOPED_TRACE(s->className());
    OrderedCollection* other = ordered(4, 2, 7);  // 7 8
    GrowArray* empty = GrowArray::create(3);
    EXPECT_EQ(other, s->addAll(other));
    EXPECT_EQ(empty, s->addAll(empty));
    EXPECT_EQ(nullptr, s->addAll(nullptr));
    EXPECT_EQ("0 1 2 7 8", valuesOf(s));
    EXPECT_EQ(2, refs(other->first())) << "shared with the source";
    // The receiver as the argument: its elements as they were, once more.
    EXPECT_EQ(s, s->addAll(s));
    EXPECT_EQ("0 1 2 7 8 0 1 2 7 8", valuesOf(s));
    EXPECT_EQ(2, refs(s->first())) << "held twice by the sequence";
    expectWellFormed(s);
    for (IObject* o : {static_cast<IObject*>(s), static_cast<IObject*>(other), static_cast<IObject*>(empty)})
      o->delRef();
  }
}

TEST_F(Sequences, SelectRejectCollectIntoTheReceiverItself) {
  // Each member is called through a pointer with the receiver as its own target. The walk must
  // stop after the five original elements: 2 and 4 are appended once, and visiting the appended
  // ones would append them again without end.
  const struct {
    const char* name;
    Collection* (Collection::*into)(TestFunc, Collection*, void*) const;
    const char* values;
  } cases[] = {
      {"selectInto", &Collection::selectInto, "1 2 3 4 5 2 4"},
      {"rejectInto", &Collection::rejectInto, "1 2 3 4 5 1 3 5"},
      {"collectInto", &Collection::collectInto, "1 2 3 4 5 2 4"},
  };
  for (const auto& c : cases) {
    OrderedCollection* s = ordered(2, 5, 1);
    EXPECT_EQ(s, (s->*c.into)(isEven, s, nullptr)) << c.name;
    EXPECT_EQ(c.values, valuesOf(s)) << c.name;
    expectWellFormed(s);
    s->delRef();
  }
}

TEST_F(Sequences, CopyFromTo) {
  OrderedCollection* s = ordered(3, 6);
  // Moves the cursor off its start, so that the copies below would be seen to disturb it.
  s->atGet(4);
  const GrowArrayNode* cursorBlock = SequenceProbe::cursorBlockOf(s);
  const long cursorIndex = SequenceProbe::cursorIndexOf(s);
  // Both bounds are included. A start after the end, a start of -1, and an end of 6 where the last
  // index is 5 give null.
  const struct {
    long a, b;
    const char* values;  // null: no collection
  } cases[] = {{2, 1, nullptr}, {1, 1, "1"}, {0, 5, "0 1 2 3 4 5"}, {2, 4, "2 3 4"}, {-1, 2, nullptr}, {3, 6, nullptr}};
  for (const auto& c : cases) {
    OrderedCollection* part = s->copyFromTo(c.a, c.b);
    if (!c.values) {
      EXPECT_EQ(nullptr, part) << c.a << ".." << c.b;
      continue;
    }
    ASSERT_NE(nullptr, part);
    EXPECT_EQ(c.values, valuesOf(part));
    EXPECT_EQ(16, part->getBlockSize());
    EXPECT_EQ(2, refs(part->first())) << "shared with the source";
    part->delRef();
  }
  EXPECT_EQ(cursorBlock, SequenceProbe::cursorBlockOf(s));
  EXPECT_EQ(cursorIndex, SequenceProbe::cursorIndexOf(s));
  s->delRef();
}

TEST_F(Sequences, CommaDelimited) {
  OrderedCollection* s = ordered(2, 3, 1);
  // commaDelimited replaces what the string held: "old" is gone after the first call, and an empty
  // collection leaves an empty string.
  CString out("old");
  s->commaDelimited(out);
  EXPECT_STREQ("1, 2, 3", out);
  s->removeAll(nullptr);
  s->commaDelimited(out);
  EXPECT_STREQ("", out);
  s->delRef();
}

TEST_F(Sequences, Conversions) {
  OrderedCollection* empty = OrderedCollection::create(4);
  OrderedCollection* fromEmpty = empty->asOrderedCollection();
  // asOrderedCollection makes its block size the number of elements, 5 for five, but at least 1,
  // since a block size of 0 is refused.
  EXPECT_EQ(1, fromEmpty->getBlockSize());
  EXPECT_EQ(0, fromEmpty->size());
  GrowArray* a = filled<GrowArray>(2, 5);
  OrderedCollection* fromA = a->asOrderedCollection();
  EXPECT_EQ(5, fromA->getBlockSize());
  EXPECT_EQ("0 1 2 3 4", valuesOf(fromA));
  GrowArray* array = fromA->asArray();
  EXPECT_EQ(RUNTIME_CLASS(GrowArray), array->classOf());
  EXPECT_EQ(16, array->getBlockSize());
  EXPECT_EQ("0 1 2 3 4", valuesOf(array));
  EXPECT_EQ(3, refs(a->atGet(2))) << "held by the source and both conversions";
  for (IObject* o : {static_cast<IObject*>(empty), static_cast<IObject*>(fromEmpty), static_cast<IObject*>(a),
                     static_cast<IObject*>(fromA), static_cast<IObject*>(array)})
    o->delRef();
}

TEST_F(Sequences, SelectRejectCollectDetect) {
  OrderedCollection* s = ordered(3, 7, 1);
  OrderedCollection* even = s->select(isEven, nullptr);
  OrderedCollection* odd = s->reject(isEven, nullptr);
  OrderedCollection* collected = s->collect(isEven, nullptr);
  OrderedCollection* none = s->select(never, nullptr);
  EXPECT_EQ("2 4 6", valuesOf(even));
  EXPECT_EQ("1 3 5 7", valuesOf(odd));
  EXPECT_EQ("2 4 6", valuesOf(collected));
  ASSERT_NE(nullptr, none);
  EXPECT_EQ(0, none->size());
  EXPECT_EQ(16, none->getBlockSize());
  EXPECT_EQ(s->atGet(1), s->detect(isEven, nullptr));
  EXPECT_EQ(nullptr, s->detect(never, nullptr));
  // The cast picks the overload with the target second; a null target gives null. The rejectInto
  // below takes the target last and fills the empty collection left by select.
  EXPECT_EQ(nullptr, s->selectInto(isEven, static_cast<Collection*>(nullptr), nullptr));
  EXPECT_EQ(none, s->rejectInto(isEven, nullptr, none));
  EXPECT_EQ("1 3 5 7", valuesOf(none));
  for (IObject* o : {static_cast<IObject*>(even), static_cast<IObject*>(odd), static_cast<IObject*>(collected),
                     static_cast<IObject*>(none), static_cast<IObject*>(s)})
    o->delRef();
}

TEST_F(Sequences, GetPrevFromTheResetPosition) {
  OrderedCollection* s = ordered(4, 3);
  // From the position before the first element a step back gives null and must not move the cursor
  // further, so it stays at index -1 of the first block.
  s->reset();
  EXPECT_EQ(nullptr, SequenceProbe::getPrevOf(s));
  EXPECT_EQ(SequenceProbe::firstOf(s), SequenceProbe::cursorBlockOf(s));
  EXPECT_EQ(-1, SequenceProbe::cursorIndexOf(s));
  s->delRef();
}

// A walk function may read the collection by index (which moves the cursor)
// without disturbing the walk, in either direction.
TEST_F(Sequences, WalksSurviveCursorMovesAndStopEarly) {
  OrderedCollection* s = ordered(2, 5);
  struct Walk {
    OrderedCollection* s;
    std::string seen;
  } walk{s, ""};
  auto visit = [](IObject* e, void* w) -> IObject* {
    Walk& walk = *static_cast<Walk*>(w);
    // Both reads move the cursor, to the far end and back to the start, at each visited element; a
    // walk that went by the cursor would lose its place.
    walk.s->atGet(walk.s->size() - 1);
    walk.s->atGet(0);
    walk.seen += std::to_string(static_cast<Integer*>(e)->getValue());
    return nullptr;
  };
  EXPECT_EQ(nullptr, s->eachDo(visit, &walk));
  EXPECT_EQ("01234", walk.seen);
  walk.seen.clear();
  EXPECT_EQ(nullptr, s->reverseDo(visit, &walk));
  EXPECT_EQ("43210", walk.seen);

  // Returns the element at the third call and null before; a non-null answer ends the walk and is
  // its result. In five elements the third is index 2 from either end, so both directions give the
  // same element. The count must go back to 0 between walks.
  auto third = [](IObject* e, void* n) -> IObject* { return ++*static_cast<int*>(n) == 3 ? e : nullptr; };
  int visited = 0;
  EXPECT_EQ(s->atGet(2), s->eachDo(third, &visited));
  visited = 0;
  EXPECT_EQ(s->atGet(2), s->reverseDoWith(third, &visited));
  s->delRef();
}

TEST_F(Sequences, ShallowAndDeepCopies) {
  OrderedCollection* s = ordered(3, 4);
  s->add(nullptr);
  OrderedCollection* shallow = static_cast<OrderedCollection*>(s->copyObject());
  EXPECT_EQ("0 1 2 3 null", valuesOf(shallow));
  EXPECT_EQ(3, shallow->getBlockSize());
  EXPECT_EQ(s->atGet(1), shallow->atGet(1));
  EXPECT_EQ(2, refs(s->atGet(1)));

  OrderedCollection* deep = static_cast<OrderedCollection*>(s->deepCopy());
  ASSERT_NE(nullptr, deep);
  EXPECT_EQ("0 1 2 3 null", valuesOf(deep));
  // Deep-copied elements are objects of their own with one reference, and the source's count stays
  // at 2, from the shallow copy.
  EXPECT_NE(s->atGet(1), deep->atGet(1));
  EXPECT_EQ(1, refs(deep->atGet(1)));
  EXPECT_EQ(2, refs(s->atGet(1)));
  expectWellFormed(deep);

  EXPECT_EQ(s, s->copyFrom(s));
  EXPECT_EQ("0 1 2 3 null", valuesOf(s)) << "a copy onto itself changes nothing";
  // copyFrom refuses a source of the base class. Assignment works the other way round and gives
  // the array the collection's elements in place of its own two.
  GrowArray* array = filled<GrowArray>(2, 2);
  EXPECT_EQ(nullptr, s->copyFrom(array)) << "a GrowArray is not an OrderedCollection";
  *array = *s;
  EXPECT_EQ("0 1 2 3 null", valuesOf(array));
  for (IObject* o : {static_cast<IObject*>(s), static_cast<IObject*>(shallow), static_cast<IObject*>(deep),
                     static_cast<IObject*>(array)})
    o->delRef();
}

TEST_F(Sequences, ClearedCollectionGrowsAgain) {
  OrderedCollection* s = ordered(3, 5);
  // del(0) drops the elements and the blocks, the first included, but not the collection, which
  // add can fill again with its old block size of 3. removeAll, in contrast, keeps an empty block.
  s->del(0);
  EXPECT_EQ(nullptr, SequenceProbe::firstOf(s));
  EXPECT_EQ(0, TrackedInt::live);
  EXPECT_EQ(nullptr, s->first());
  EXPECT_EQ(nullptr, s->removeFirst());
  TrackedInt* x = TrackedInt::make(1);
  EXPECT_EQ(x, s->add(x));
  x->delRef();
  EXPECT_EQ(3, s->getBlockSize());
  expectWellFormed(s);
  s->delRef();
}

// Null here means not supported, not a missing element; the size of 2 shows that adding the
// collection to itself did nothing.
TEST_F(Sequences, UnsupportedOperationsReturnNull) {
  OrderedCollection* s = ordered(3, 2);
  EXPECT_EQ(nullptr, s->addAllFirst(s));
  EXPECT_EQ(nullptr, s->addAllLast(s));
  EXPECT_EQ(nullptr, s->reversed());
  EXPECT_EQ(10, s->growSize());
  EXPECT_EQ(2, s->size());
  s->delRef();
}
