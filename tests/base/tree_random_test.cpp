// Long random sequences of add, remove and find on Btree, and of atPut, atGet
// and removeKey on Dictionary, checked after every step against a std::map:
// the order, the size, every node's balance against the real heights, the
// height bound, and every object's reference count.
#include <map>
#include <random>

#include "support.h"

namespace {

// Fixed, so that a failing step can be reached again by rerunning the test.
constexpr unsigned kSeed = 777001u;
constexpr int kValues = 150;     // distinct values; two objects for each
constexpr int kSteps = 100000;

// Objects i and i + kValues carry the same value: 3 and 153 both hold 3. The twins let the tests
// tell which of two equal objects a container kept. The pool owns one reference to each object.
std::vector<TrackedInt*> makePool() {
  std::vector<TrackedInt*> pool;
  for (int i = 0; i < 2 * kValues; ++i) pool.push_back(TrackedInt::make(i % kValues));
  return pool;
}

void releasePool(std::vector<TrackedInt*>& pool) {
  for (TrackedInt* t : pool) t->delRef();
  pool.clear();
}

// The elements of a tree in in-order, for comparing with the model.
std::vector<IObject*> inorder(const Btree* t) {
  std::vector<IObject*> out;
  t->eachDo(
      [](IObject* e, void* v) -> IObject* {
        static_cast<std::vector<IObject*>*>(v)->push_back(e);
        return nullptr;
      },
      &out);
  return out;
}

}  // namespace

TEST(BtreeModel, RandomOperationsAgreeWithAMap) {
  std::mt19937 rng(kSeed);
  std::vector<TrackedInt*> pool = makePool();
  Btree* tree = Btree::create();
  std::map<int, TrackedInt*> model;  // value -> the object the tree keeps
  for (int step = 0; step < kSteps; ++step) {
    TrackedInt* obj = pool[rng() % pool.size()];
    const int value = obj->getValue();
    // Looked up before the operation, so it describes the state the tree was in when the call was
    // made.
    const auto it = model.find(value);
    const int op = rng() % 3;
    if (op == 0) {
      EXPECT_EQ(obj, tree->add(obj));
      // When the value is already there the tree keeps its first object, so the model stays as it
      // was.
      if (it == model.end()) model[value] = obj;
    } else if (op == 1) {
      IObject* removed = tree->remove(obj);
      EXPECT_EQ(it == model.end() ? nullptr : it->second, removed);
      // The tree's reference passes to the caller and is given back here. The object removed may
      // be the twin of obj, not obj itself.
      if (removed) removed->delRef();
      if (it != model.end()) model.erase(it);
    } else {
      EXPECT_EQ(it == model.end() ? nullptr : it->second, tree->find(obj));
    }

    ASSERT_EQ(static_cast<long>(model.size()), tree->size());
    std::vector<IObject*> expected;
    for (const auto& kv : model) expected.push_back(kv.second);
    ASSERT_EQ(expected, inorder(tree));
    expectBalanced(tree);
    for (const TrackedInt* t : pool) {
      const auto m = model.find(t->getValue());
      // One reference belongs to the pool and a second to the tree if it stores this very object.
      // A twin that was refused or removed must be back at 1.
      ASSERT_EQ(m != model.end() && m->second == t ? 2 : 1, refs(t)) << "object " << t->getValue();
    }
    // Also sees the non-fatal failures of the operations above and of expectBalanced, so the loop
    // ends at the first bad step instead of repeating the report.
    if (testing::Test::HasFailure()) {
      ADD_FAILURE() << "seed " << kSeed << ", step " << step;
      break;
    }
  }
  // The live count can reach 0 only after both the tree and the pool have given up their
  // references.
  tree->delRef();
  releasePool(pool);
  EXPECT_EQ(0, TrackedInt::live);
}

TEST(DictionaryModel, RandomOperationsAgreeWithAMap) {
  std::mt19937 rng(kSeed + 1);
  std::vector<TrackedInt*> keys = makePool();
  std::vector<TrackedInt*> values = makePool();
  Dictionary* dict = Dictionary::create();
  // key value -> (the key object stored, the value object stored)
  std::map<int, std::pair<TrackedInt*, TrackedInt*>> model;
  std::map<const TrackedInt*, size_t> slot;  // each object's place in the count table
  // slot.size() is read before the insertion, so the two pools of 300 objects get the places 0 to
  // 599 without gaps.
  for (const std::vector<TrackedInt*>* side : {&keys, &values})
    for (const TrackedInt* t : *side) slot.emplace(t, slot.size());
  for (int step = 0; step < kSteps; ++step) {
    TrackedInt* key = keys[rng() % keys.size()];
    TrackedInt* value = values[rng() % values.size()];
    const auto it = model.find(key->getValue());
    const int op = rng() % 3;
    if (op == 0) {
      EXPECT_EQ(value, dict->atPut(key, value));
      // Putting to an existing key replaces the value but keeps the key object stored first, even
      // when the key passed now is its twin.
      if (it == model.end())
        model[key->getValue()] = {key, value};
      else
        it->second.second = value;
    } else if (op == 1) {
      Association* removed = dict->removeKey(key);
      EXPECT_EQ(it != model.end(), removed != nullptr);
      if (removed) {
        // The key and value are compared while the association is still held; delRef may free it
        // and drop its references to both.
        EXPECT_EQ(it->second.first, removed->key());
        EXPECT_EQ(it->second.second, removed->value());
        removed->delRef();
        model.erase(it);
      }
    } else {
      EXPECT_EQ(it == model.end() ? nullptr : it->second.second, dict->atGet(key));
      EXPECT_EQ(it != model.end(), dict->includesKey(key) != 0);
    }

    ASSERT_EQ(static_cast<long>(model.size()), dict->size());
    // The caller gets a reference to this tree and must release it in every step.
    Btree* tree = dict->associations();
    std::vector<IObject*> stored = inorder(tree);
    ASSERT_EQ(model.size(), stored.size());
    size_t i = 0;
    for (const auto& kv : model) {
      const Association* a = static_cast<const Association*>(stored[i++]);
      ASSERT_EQ(kv.second.first, a->key());
      ASSERT_EQ(kv.second.second, a->value());
      // The association is held once even while the tree is out, so handing out the tree adds no
      // reference to its elements.
      ASSERT_EQ(1, refs(a));
    }
    expectBalanced(tree);
    tree->delRef();
    std::vector<int> held(slot.size());
    for (const auto& kv : model) {
      // One value object can sit under several keys. Stored under three, it is held 3 times and
      // must have a count of 4, the pool's reference included.
      ++held[slot[kv.second.first]];
      ++held[slot[kv.second.second]];
    }
    for (const auto& s : slot) ASSERT_EQ(1 + held[s.second], refs(s.first)) << "object " << s.first->getValue();
    if (testing::Test::HasFailure()) {
      ADD_FAILURE() << "seed " << kSeed + 1 << ", step " << step;
      break;
    }
  }
  dict->delRef();
  releasePool(keys);
  releasePool(values);
  EXPECT_EQ(0, TrackedInt::live);
}
