// Dictionary::atPut looks a key up and stores it in one descent where that
// gives the outcome of a lookup followed by add. These tests hold it to that:
// the same trees, reference counts and add calls as a derived dictionary,
// which takes the two steps, including the cases that must take them.
#include <random>
#include <stdexcept>

#include "base/btreeinsert.h"
#include "support.h"

namespace {

// Counts the calls of add and can refuse them. Being a derived class, its
// atPut takes the lookup-then-add steps.
template <class Base>
class CountingDictionary : public Base {
 public:
  IObject* add(IObject* obj) override {
    ++adds;
    return refuse ? nullptr : Base::add(obj);
  }
  static CountingDictionary* make() {
    CountingDictionary* d = new CountingDictionary;
    RefProbe::setCount(d, 1);
    d->dataInit();
    return d;
  }
  int adds = 0;
  bool refuse = false;
};

// One entry of a pre-order walk: the element, and for an association its key
// and value. The pre-order sequence of distinct elements fixes a tree's shape.
struct Visit {
  const IObject* element;
  const IObject* key;
  const IObject* value;
  bool operator==(const Visit& o) const { return element == o.element && key == o.key && value == o.value; }
};

std::vector<Visit> shapeOf(Dictionary* d) {
  std::vector<Visit> visits;
  Btree* tree = d->associations();
  tree->eachDo(
      [](IObject* e, void* out) -> IObject* {
        Visit v{e, nullptr, nullptr};
        if (e->GetRuntimeClass() == RUNTIME_CLASS(Association)) {
          v.key = static_cast<Association*>(e)->key();
          v.value = static_cast<Association*>(e)->value();
        }
        static_cast<std::vector<Visit>*>(out)->push_back(v);
        return nullptr;
      },
      BTPreorder, &visits);
  expectBalanced(tree);
  tree->delRef();
  return visits;
}

// The same entries in the same places, by key and value objects.
void expectSameTree(Dictionary* oneDescent, Dictionary* twoSteps) {
  const std::vector<Visit> a = shapeOf(oneDescent), b = shapeOf(twoSteps);
  ASSERT_EQ(b.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(b[i].key, a[i].key) << "entry " << i;
    EXPECT_EQ(b[i].value, a[i].value) << "entry " << i;
    if (a[i].key || b[i].key)
      EXPECT_EQ(refs(b[i].element), refs(a[i].element)) << "entry " << i;
    else
      EXPECT_EQ(b[i].element, a[i].element) << "entry " << i;
  }
}

class AtPut : public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(0, TrackedInt::live) << "objects leaked or kept"; }

  // Random atPuts of a pool of keys (pairs with equal values but different
  // objects) and values on d and on the two-step twin, compared after each.
  template <class Dict>
  void expectLikeTwoSteps(unsigned seed) {
    std::vector<TrackedInt*> keys, values;
    for (int i = 0; i < 120; ++i) keys.push_back(TrackedInt::make(i / 2));
    for (int i = 0; i < 8; ++i) values.push_back(TrackedInt::make(1000 + i));
    Dict* d = Dict::create();
    CountingDictionary<Dict>* twin = CountingDictionary<Dict>::make();
    std::mt19937 rng(seed);
    for (int step = 0; step < 600 && !HasFailure(); ++step) {
      TrackedInt* key = keys[rng() % keys.size()];
      TrackedInt* value = values[rng() % values.size()];
      const long before = twin->size();
      EXPECT_EQ(value, d->atPut(key, value));
      EXPECT_EQ(value, twin->atPut(key, value));
      EXPECT_EQ(twin->size(), d->size());
      EXPECT_EQ(before + 1 == twin->size(), twin->adds == 1) << "add is called for a new key only";
      twin->adds = 0;
      expectSameTree(d, twin);
      if (HasFailure()) ADD_FAILURE() << "seed " << seed << ", step " << step;
    }
    // Every key and value is held once by each dictionary that stores it.
    for (TrackedInt* t : keys) EXPECT_EQ(1, refs(t) % 2) << "key " << t->getValue();
    d->delRef();
    twin->delRef();
    for (TrackedInt* t : keys) EXPECT_EQ(1, refs(t));
    for (TrackedInt* t : values) EXPECT_EQ(1, refs(t));
    for (TrackedInt* t : keys) t->delRef();
    for (TrackedInt* t : values) t->delRef();
  }
};

}  // namespace

TEST_F(AtPut, EqualityDictionaryBuildsTheTreeLookupAndAddWould) { expectLikeTwoSteps<Dictionary>(4242u); }

TEST_F(AtPut, IdentityDictionaryBuildsTheTreeLookupAndAddWould) { expectLikeTwoSteps<IdentityDictionary>(4243u); }

TEST_F(AtPut, ADerivedDictionarysAddIsCalledAndMayRefuse) {
  CountingDictionary<Dictionary>* d = CountingDictionary<Dictionary>::make();
  TrackedInt* k = TrackedInt::make(1);
  TrackedInt* v = TrackedInt::make(2);
  d->refuse = true;
  EXPECT_EQ(v, d->atPut(k, v));
  EXPECT_EQ(1, d->adds);
  EXPECT_EQ(0, d->size());
  EXPECT_EQ(1, refs(k)) << "the refused association was released";
  EXPECT_EQ(1, refs(v));
  d->refuse = false;
  d->atPut(k, v);
  d->atPut(k, k);
  EXPECT_EQ(2, d->adds) << "an existing key's value is replaced without add";
  EXPECT_EQ(k, d->atGet(k));
  d->delRef();
  k->delRef();
  v->delRef();
}

// Objects that the comparisons treat otherwise during lookup than during
// insertion: an element that is not an Association in the live tree, and a
// key that is itself an Association. atPut must come out as the two steps do.
TEST_F(AtPut, KeysAndElementsTheDescentCannotOrderTakeTheTwoSteps) {
  struct Case {
    const char* name;
    bool foreignElement;
    bool associationKey;
  };
  for (const Case& c : {Case{"a plain Integer in the tree", true, false}, Case{"an Association as key", false, true},
                        Case{"both", true, true}}) {
    SCOPED_TRACE(c.name);
    Dictionary* d = Dictionary::create();
    CountingDictionary<Dictionary>* twin = CountingDictionary<Dictionary>::make();
    std::vector<TrackedInt*> ints;
    for (int i = 0; i < 12; ++i) ints.push_back(TrackedInt::make(i));
    for (Dictionary* x : {d, static_cast<Dictionary*>(twin)})
      for (int i = 0; i < 12; i += 2) x->atPut(ints[i], ints[i + 1]);
    // Looked up, it orders before every key; inserted against a new
    // association, after it.
    TrackedInt* foreign = TrackedInt::make(-5);
    if (c.foreignElement) {
      for (Dictionary* x : {d, static_cast<Dictionary*>(twin)}) {
        Btree* tree = x->associations();
        tree->add(foreign);
        tree->delRef();
      }
    }
    Association* keyAssociation = Association::create(ints[4], ints[3]);
    for (int i = 1; i < 12; i += 2) {
      const IObject* key = c.associationKey && i % 4 == 1 ? static_cast<IObject*>(keyAssociation) : ints[i];
      EXPECT_EQ(ints[i - 1], d->atPut(key, ints[i - 1]));
      EXPECT_EQ(ints[i - 1], twin->atPut(key, ints[i - 1]));
      EXPECT_EQ(twin->size(), d->size());
      expectSameTree(d, twin);
    }
    d->delRef();
    twin->delRef();
    keyAssociation->delRef();
    foreign->delRef();
    for (TrackedInt* t : ints) {
      EXPECT_EQ(1, refs(t));
      t->delRef();
    }
  }
}

TEST_F(AtPut, ACopiedIdentityDictionaryStoresByIdentity) {
  IdentityDictionary* source = IdentityDictionary::create();
  TrackedInt* a = TrackedInt::make(3);
  TrackedInt* b = TrackedInt::make(3);
  source->atPut(a, a);
  Dictionary* copy = static_cast<Dictionary*>(source->copyObject());
  EXPECT_EQ(b, copy->atPut(b, b));
  EXPECT_EQ(b, copy->atPut(a, b));
  EXPECT_EQ(2, copy->size()) << "keys still told apart by identity";
  EXPECT_EQ(b, copy->atGet(a));
  EXPECT_EQ(b, source->atGet(a)) << "the association is shared";
  copy->delRef();
  source->delRef();
  a->delRef();
  b->delRef();
}

namespace {

// A probe over Integer elements; make gives a new TrackedInt, nothing, or throws.
struct IntProbe {
  enum Make { kElement, kNothing, kThrow };
  int key;
  Make how;
  int made = 0;
  int order(const BtreeNode* n) { return static_cast<const Integer*>(n->value())->getValue() - key; }
  IObject* make() {
    ++made;
    if (how == kThrow) throw std::runtime_error("no element");
    return how == kElement ? TrackedInt::make(key) : nullptr;
  }
};

}  // namespace

TEST_F(AtPut, FindOrInsertStopsAtAnEqualElementOrInsertsOneRebalanced) {
  Btree* t = Btree::create();
  for (int v : {1, 2}) {
    IntProbe p{v, IntProbe::kElement};
    BtreeNode* n = t->findOrInsert(p);
    ASSERT_NE(nullptr, n);
    EXPECT_EQ(v, static_cast<Integer*>(n->value())->getValue());
    EXPECT_EQ(1, refs(n->value())) << "the tree took over the creation reference";
  }
  IntProbe three{3, IntProbe::kElement};
  t->findOrInsert(three);
  EXPECT_EQ("2 1 3", preorderOf(t)) << "the insertion rotated as add does";
  expectBalanced(t);
  IntProbe again{2, IntProbe::kElement};
  const BtreeNode* found = t->findOrInsert(again);
  EXPECT_EQ(0, again.made);
  EXPECT_EQ(2, static_cast<Integer*>(found->value())->getValue());
  EXPECT_EQ(3, t->size());
  t->delRef();
}

TEST_F(AtPut, FindOrInsertWithoutAnElementChangesNothing) {
  for (IntProbe::Make how : {IntProbe::kNothing, IntProbe::kThrow}) {
    Btree* t = Btree::create();
    for (int v : {5, 3, 8, 1}) {
      IntProbe p{v, IntProbe::kElement};
      t->findOrInsert(p);
    }
    IntProbe p{0, how};
    if (how == IntProbe::kThrow) {
      EXPECT_THROW(t->findOrInsert(p), std::runtime_error);
    } else {
      EXPECT_EQ(nullptr, t->findOrInsert(p));
    }
    EXPECT_EQ(1, p.made);
    EXPECT_EQ(4, t->size());
    EXPECT_EQ("5 3 1 8", preorderOf(t));
    expectBalanced(t);
    IntProbe after{0, IntProbe::kElement};
    t->findOrInsert(after);
    EXPECT_EQ("5 1 0 3 8", preorderOf(t)) << "the tree is still usable";
    expectBalanced(t);
    t->delRef();
  }
}
