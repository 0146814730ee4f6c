// Long random sequences of insertions, removals and lookups on OrderedCollection,
// checked after every step against a std::deque holding the same objects: the
// order, the size, the blocks, and every object's reference count.
#include <algorithm>
#include <deque>
#include <random>

#include "support.h"

namespace {

constexpr unsigned kSeed = 20240611u;
constexpr int kPoolSize = 40;  // objects with values 0..19, two objects per value
constexpr int kSteps = 25000;
constexpr long kSoftLimit = 120;  // above this, removals are favoured

// Applies one random operation at a time to a collection and to a deque of the same pointers. The
// deque takes no references, so its pointers stay valid because the pool keeps one reference on
// each object for the whole run.
class OrderedModelRun {
 public:
  OrderedModelRun(long blockSize, unsigned seed)
      : rng_(seed), seq_(OrderedCollection::create(blockSize)) {
    // Objects i and i + 20 share a value: 3 and 23 are both 3. Equality and identity searches can
    // therefore give different answers.
    for (int i = 0; i < kPoolSize; ++i) pool_.push_back(TrackedInt::make(i % (kPoolSize / 2)));
  }
  ~OrderedModelRun() {
    seq_->delRef();
    for (TrackedInt* t : pool_) t->delRef();
  }

  // One random operation on both sides.
  void step() {
    const long n = static_cast<long>(model_.size());
    TrackedInt* obj = pool_[pick(kPoolSize)];
    // Above 120 elements the bound 6 leaves cases 0 to 5, none of which inserts. Otherwise 14
    // numbers are drawn, 12 and 13 falling to the appending default, so insertions outweigh
    // removals.
    const int op = pick(n > kSoftLimit ? 6 : 14);
    switch (op) {
      // pick(n + 2) - 1 runs from -1 to n, so with three elements the refused indexes -1 and 3
      // come up as well.
      case 0: removeIndex(pick(n + 2) - 1); break;
      case 1: expectSame(seq_->removeFirst(), takeAt(0)); break;
      case 2: expectSame(seq_->removeLast(), takeAt(n - 1)); break;
      case 3: removeEqual(obj); break;
      case 4: lookUp(pick(n + 2) - 1, obj); break;
      case 5: replaceAt(pick(n + 1), obj); break;
      case 6: seq_->add(obj); model_.push_back(obj); break;
      case 7: seq_->addFirst(obj); model_.push_front(obj); break;
      case 8:
      case 9: insertAtIndex(pick(n + 1), obj, op == 8); break;
      case 10:
      case 11: insertByElement(obj, op == 10); break;
      default: seq_->add(obj); model_.push_back(obj); break;
    }
  }

  void verify() const {
    ASSERT_EQ(static_cast<long>(model_.size()), seq_->size());
    ASSERT_NO_FATAL_FAILURE(expectWellFormed(seq_));
    struct Walk {
      const std::deque<TrackedInt*>* model;
      size_t at;
      bool ok;
    } walk{&model_, 0, true};
    // Returning null keeps the walk going. The bound is tested before the model is indexed, and
    // the count runs on past a mismatch, so both a short walk and an overlong one fail the final
    // comparison.
    seq_->eachDo(
        [](IObject* e, void* w) -> IObject* {
          Walk& walk = *static_cast<Walk*>(w);
          walk.ok = walk.ok && walk.at < walk.model->size() && (*walk.model)[walk.at] == e;
          ++walk.at;
          return nullptr;
        },
        &walk);
    ASSERT_TRUE(walk.ok && walk.at == model_.size()) << "order differs from the model";
    for (const TrackedInt* t : pool_) {
      // std::count compares pointers, so the equal twin is not counted. An object held twice must
      // show 3 references, two for its places and one for the pool.
      const long held = std::count(model_.begin(), model_.end(), t);
      ASSERT_EQ(1 + held, refs(t)) << "object " << t->getValue();
    }
    ASSERT_EQ(kPoolSize, TrackedInt::live);
  }

 private:
  int pick(long bound) { return bound > 0 ? static_cast<int>(rng_() % bound) : 0; }

  // Out of range gives null, as the collection must; -1 arrives here from an empty model or a
  // value that was not found.
  TrackedInt* takeAt(long i) {
    if (i < 0 || i >= static_cast<long>(model_.size())) return nullptr;
    TrackedInt* t = model_[i];
    model_.erase(model_.begin() + i);
    return t;
  }

  // A removal handed over the collection's reference: the caller gives it up.
  static void expectSame(IObject* removed, TrackedInt* expected) {
    EXPECT_EQ(expected, removed);
    if (removed) removed->delRef();
  }

  long firstEqual(const IObject* obj) const {
    for (size_t i = 0; i < model_.size(); ++i)
      if (model_[i]->cmp(obj) == 0) return static_cast<long>(i);
    return -1;
  }

  // indexOf is held to the last equal element, remove and the insertions by element to the first:
  // in 5 7 5 a probe of 5 gives 2 here and 0 from firstEqual.
  long lastEqual(const IObject* obj) const {
    for (size_t i = model_.size(); i-- > 0;)
      if (model_[i]->cmp(obj) == 0) return static_cast<long>(i);
    return -1;
  }

  void removeIndex(long i) { expectSame(seq_->removeIndex(i), takeAt(i)); }

  void removeEqual(TrackedInt* obj) { expectSame(seq_->remove(obj), takeAt(firstEqual(obj))); }

  void lookUp(long i, const TrackedInt* obj) const {
    const bool inRange = i >= 0 && i < static_cast<long>(model_.size());
    EXPECT_EQ(inRange ? model_[i] : nullptr, seq_->atGet(i)) << "atGet " << i;
    EXPECT_EQ(lastEqual(obj), seq_->indexOf(obj));
    EXPECT_EQ(firstEqual(obj) >= 0, seq_->includes(obj) != 0);
    EXPECT_EQ(std::find(model_.begin(), model_.end(), obj) != model_.end(), seq_->includesIdentity(obj) != 0);
  }

  void replaceAt(long i, TrackedInt* obj) {
    const bool inRange = i < static_cast<long>(model_.size());
    EXPECT_EQ(inRange ? obj : nullptr, seq_->atPut(i, obj));
    if (inRange) model_[i] = obj;
  }

  void insertAtIndex(long i, TrackedInt* obj, bool after) {
    const bool inRange = i < static_cast<long>(model_.size());
    IObject* r = after ? seq_->addAfterIndex(obj, i) : seq_->addBeforeIndex(obj, i);
    EXPECT_EQ(inRange ? obj : nullptr, r);
    if (inRange) model_.insert(model_.begin() + i + (after ? 1 : 0), obj);
  }

  void insertByElement(TrackedInt* obj, bool after) {
    const TrackedInt* existing = pool_[pick(kPoolSize)];
    const long at = firstEqual(existing);
    IObject* r = after ? seq_->addAfter(obj, existing) : seq_->addBefore(obj, existing);
    EXPECT_EQ(at >= 0 ? obj : nullptr, r);
    if (at >= 0) model_.insert(model_.begin() + at + (after ? 1 : 0), obj);
  }

  std::mt19937 rng_;
  OrderedCollection* seq_;
  std::vector<TrackedInt*> pool_;
  std::deque<TrackedInt*> model_;
};

}  // namespace

TEST(OrderedCollectionModel, RandomOperationsAgreeWithADeque) {
  for (long blockSize : {1L, 2L, 3L, 16L}) {
    const unsigned seed = kSeed + static_cast<unsigned>(blockSize);
    {
      OrderedModelRun run(blockSize, seed);
      for (int i = 0; i < kSteps; ++i) {
        run.step();
        run.verify();
        // HasFailure also sees the non-fatal EXPECT failures in step, so the run ends at the first
        // bad step, and the message gives what is needed to repeat it.
        if (testing::Test::HasFailure()) {
          ADD_FAILURE() << "seed " << seed << ", block size " << blockSize << ", step " << i;
          return;
        }
      }
    }
    EXPECT_EQ(0, TrackedInt::live);
  }
}
