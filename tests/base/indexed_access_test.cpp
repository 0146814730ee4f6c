// Index access after changes: atGet walks from the block where the previous
// index access ended, so every change that moves elements between blocks or
// drops a block must leave the next access right. Each case warms that memory
// at one index, makes one change (on the sequence and on a model), then reads
// the neighbours of the warm index and every index in both directions.
#include <deque>
#include <functional>

#include "support.h"

namespace {

using Model = std::deque<IObject*>;

class IndexedAccess : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 100; ++i) extra.push_back(TrackedInt::make(1000 + i));
  }
  void TearDown() override {
    for (TrackedInt* t : extra) t->delRef();
    EXPECT_EQ(0, TrackedInt::live) << "objects leaked or kept";
  }

  // A sequence of n Integers 0..n-1, and the model holding the same objects.
  template <class Seq>
  static Seq* filled(long blockSize, int n, Model& model) {
    Seq* s = Seq::create(blockSize);
    for (int i = 0; i < n; ++i) {
      TrackedInt* t = TrackedInt::make(i);
      s->add(t);
      model.push_back(t);
      t->delRef();
    }
    return s;
  }

  // The neighbours of warm first (as a loop that walks on or back would), then
  // every index upwards and downwards, and one past each end.
  static void expectAccessMatches(const GrowArray* s, const Model& model, long warm) {
    const long n = static_cast<long>(model.size());
    ASSERT_EQ(n, s->size());
    ASSERT_NO_FATAL_FAILURE(expectWellFormed(s));
    auto at = [&](long i) { return i >= 0 && i < n ? model[static_cast<size_t>(i)] : nullptr; };
    for (long i : {warm, warm + 1, warm - 1, warm, warm + 2, warm - 2}) ASSERT_EQ(at(i), s->atGet(i)) << "index " << i;
    for (long i = 0; i < n; ++i) ASSERT_EQ(at(i), s->atGet(i)) << "upwards, index " << i;
    for (long i = n; i-- > 0;) ASSERT_EQ(at(i), s->atGet(i)) << "downwards, index " << i;
    EXPECT_EQ(nullptr, s->atGet(n));
    EXPECT_EQ(nullptr, s->atGet(-1));
  }

  IObject* next() { return extra[used++ % extra.size()]; }

  std::vector<TrackedInt*> extra;
  size_t used = 0;
};

// One change on both sides; w is the warm index.
using Change = std::function<void(OrderedCollection*, Model&, long w)>;

void giveBack(IObject* removed) {
  if (removed) removed->delRef();
}

}  // namespace

TEST_F(IndexedAccess, OrderedCollectionAfterEveryKindOfChange) {
  const struct {
    const char* name;
    Change change;
  } changes[] = {
      {"add", [this](OrderedCollection* s, Model& m, long) { m.push_back(s->add(next())); }},
      {"addFirst", [this](OrderedCollection* s, Model& m, long) { m.push_front(s->addFirst(next())); }},
      {"addAfterIndex",
       [this](OrderedCollection* s, Model& m, long w) { m.insert(m.begin() + w + 1, s->addAfterIndex(next(), w)); }},
      {"addBeforeIndex",
       [this](OrderedCollection* s, Model& m, long w) { m.insert(m.begin() + w, s->addBeforeIndex(next(), w)); }},
      {"addAfter element",
       [this](OrderedCollection* s, Model& m, long w) { m.insert(m.begin() + w + 1, s->addAfter(next(), m[w])); }},
      {"addBefore element",
       [this](OrderedCollection* s, Model& m, long w) { m.insert(m.begin() + w, s->addBefore(next(), m[w])); }},
      {"remove element",
       [](OrderedCollection* s, Model& m, long w) {
         giveBack(s->remove(m[w]));
         m.erase(m.begin() + w);
       }},
      {"removeIndex",
       [](OrderedCollection* s, Model& m, long w) {
         giveBack(s->removeIndex(w));
         m.erase(m.begin() + w);
       }},
      {"removeIndex before",
       [](OrderedCollection* s, Model& m, long w) {
         const long at = w > 0 ? w - 1 : 0;
         giveBack(s->removeIndex(at));
         m.erase(m.begin() + at);
       }},
      {"removeFirst",
       [](OrderedCollection* s, Model& m, long) {
         giveBack(s->removeFirst());
         m.pop_front();
       }},
      {"removeLast",
       [](OrderedCollection* s, Model& m, long) {
         giveBack(s->removeLast());
         m.pop_back();
       }},
      {"atPut", [this](OrderedCollection* s, Model& m, long w) { m[w] = s->atPut(w, next()); }},
      {"removeAll, then two adds",
       [this](OrderedCollection* s, Model& m, long) {
         s->removeAll(nullptr);
         m.clear();
         m.push_back(s->add(next()));
         m.push_back(s->add(next()));
       }},
      {"copyFrom a shorter collection",
       [this](OrderedCollection* s, Model& m, long) {
         OrderedCollection* other = OrderedCollection::create(2);
         m.clear();
         for (int i = 0; i < 5; ++i) m.push_back(other->add(next()));
         s->copyFrom(other);
         other->delRef();
       }},
  };
  for (long blockSize : {1L, 3L, 16L}) {
    for (const auto& c : changes) {
      for (int warmAt : {0, 1, 2, 3}) {
        Model model;
        OrderedCollection* s = filled<OrderedCollection>(blockSize, 40, model);
        // The blocks get uneven fills first, so that the bases of the blocks
        // are not multiples of the block size.
        for (long i : {5L, 6L, 20L}) model.insert(model.begin() + i, s->addBeforeIndex(next(), i));
        const long n = static_cast<long>(model.size());
        const long warm = std::vector<long>{0, n / 2, n - 1, 7}[warmAt];
        SCOPED_TRACE(testing::Message() << c.name << ", block size " << blockSize << ", warm index " << warm);
        ASSERT_EQ(model[warm], s->atGet(warm));
        c.change(s, model, warm);
        const long afterWarm = std::min<long>(warm, static_cast<long>(model.size()) - 1);
        ASSERT_NO_FATAL_FAILURE(expectAccessMatches(s, model, afterWarm));
        s->delRef();
      }
    }
  }
}

TEST_F(IndexedAccess, OrderedCollectionDrainedFromBothEnds) {
  // Removals empty and drop blocks on either side of the one last read.
  Model model;
  OrderedCollection* s = filled<OrderedCollection>(4, 30, model);
  for (bool front = true; !model.empty(); front = !front) {
    const long middle = static_cast<long>(model.size()) / 2;
    ASSERT_EQ(model[middle], s->atGet(middle));
    if (front) {
      giveBack(s->removeFirst());
      model.pop_front();
    } else {
      giveBack(s->removeLast());
      model.pop_back();
    }
    ASSERT_NO_FATAL_FAILURE(expectAccessMatches(s, model, middle - 1));
  }
  s->delRef();
}

TEST_F(IndexedAccess, GrowArrayAfterAppendsReplacementsAndClearing) {
  for (long blockSize : {1L, 4L, 16L}) {
    SCOPED_TRACE(testing::Message() << "block size " << blockSize);
    Model model;
    GrowArray* a = filled<GrowArray>(blockSize, 37, model);
    for (long warm : {36L, 0L, 18L}) {
      ASSERT_EQ(model[warm], a->atGet(warm));
      model.push_back(a->add(next()));
      ASSERT_NO_FATAL_FAILURE(expectAccessMatches(a, model, warm));
      ASSERT_EQ(model[warm], a->atGet(warm));
      model[warm] = a->atPut(warm, next());
      ASSERT_NO_FATAL_FAILURE(expectAccessMatches(a, model, warm));
    }
    ASSERT_EQ(model[30], a->atGet(30));
    a->removeAll(nullptr);
    model.clear();
    EXPECT_EQ(nullptr, a->atGet(30));
    for (int i = 0; i < 3; ++i) model.push_back(a->add(next()));
    ASSERT_NO_FATAL_FAILURE(expectAccessMatches(a, model, 1));
    ASSERT_EQ(model[2], a->atGet(2));
    a->clear(0);
    model.clear();
    EXPECT_EQ(nullptr, a->atGet(2));
    EXPECT_EQ(nullptr, a->atGet(0));
    model.push_back(a->add(next()));
    ASSERT_NO_FATAL_FAILURE(expectAccessMatches(a, model, 0));
    a->delRef();
  }
}
