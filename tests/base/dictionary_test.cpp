// Dictionaries, identity dictionaries and sets.
#include "support.h"

namespace {

// Checks what dictionaries, identity dictionaries and sets store, hand back and release, using
// counted integers as keys and values. The fixture makes four integers, and after each test drops
// its own references and expects none to be left alive. A test must therefore release whatever it
// creates, copies or is handed with a reference, or the check at the end fails. Many checks
// compare object addresses rather than values, because equal keys may be different objects.
class Dictionaries : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 4; ++i) ints[i] = TrackedInt::make(i);
  }
  void TearDown() override {
    for (TrackedInt* i : ints) i->delRef();
    EXPECT_EQ(0, TrackedInt::live) << "objects leaked or kept";
  }
  // ints[i] has the value i, so the texts of values expected in the tests can be read as indexes.
  TrackedInt* ints[4];
};

// The cast is unchecked: the object must be an Integer.
int valueOf(const IObject* o) { return static_cast<const Integer*>(o)->getValue(); }

}  // namespace

TEST_F(Dictionaries, AtPutWithAnEqualKeyKeepsTheStoredKey) {
  Dictionary* d = Dictionary::create();
  TrackedInt* k = TrackedInt::make(7);
  TrackedInt* k2 = TrackedInt::make(7);
  EXPECT_EQ(ints[1], d->atPut(k, ints[1]));
  // k2 equals k, so this finds the first entry and replaces only its value. The stored key is
  // still k.
  EXPECT_EQ(ints[2], d->atPut(k2, ints[2]));
  EXPECT_EQ(1, d->size());
  EXPECT_EQ(k, d->associationAt(k2)->key());
  EXPECT_EQ(ints[2], d->atGet(k));
  // A count of 1 is the fixture's own reference.
  EXPECT_EQ(1, refs(ints[1])) << "the replaced value was released";
  // An equal key was already stored, so the dictionary took no reference to k2.
  EXPECT_EQ(1, refs(k2));
  d->delRef();
  k->delRef();
  k2->delRef();
}

TEST_F(Dictionaries, NullValuesCountAsAbsentKeys) {
  Dictionary* d = Dictionary::create();
  // The entry is made although its value is null: size counts it and removeKey finds it, while
  // includesKey answers 0.
  d->atPut(ints[1], nullptr);
  d->atPut(ints[2], ints[3]);
  EXPECT_EQ(0, d->includesKey(ints[1]));
  EXPECT_EQ(1, d->includesKey(ints[2]));
  EXPECT_EQ(2, d->size());
  EXPECT_EQ(1, d->includes(ints[3]));
  EXPECT_EQ(0, d->includes(ints[0])) << "a null value is passed over";
  Association* removed = d->removeKey(ints[1]);
  ASSERT_NE(nullptr, removed);
  EXPECT_EQ(ints[1], removed->key());
  // The dictionary's reference passes to the caller, which must release the association.
  EXPECT_EQ(1, refs(removed));
  removed->delRef();
  EXPECT_EQ(1, d->size());
  EXPECT_EQ(nullptr, d->removeKey(ints[1]));
  d->delRef();
}

TEST_F(Dictionaries, IdentityAgainstEqualityKeys) {
  TrackedInt* twin = TrackedInt::make(1);
  Dictionary* byValue = Dictionary::create();
  IdentityDictionary* byIdentity = IdentityDictionary::create();
  // The cast gives both elements of the list the same type, without which the loop would not
  // compile.
  for (Dictionary* d : {byValue, static_cast<Dictionary*>(byIdentity)}) {
    d->atPut(ints[1], ints[2]);
    d->atPut(twin, ints[3]);
  }
  // twin equals ints[1], so by value the second atPut replaced ints[2] with ints[3]. By identity
  // they are two keys, each with its own value.
  EXPECT_EQ(1, byValue->size());
  EXPECT_EQ(2, byIdentity->size());
  EXPECT_EQ(ints[2], byIdentity->atGet(ints[1]));
  EXPECT_EQ(ints[3], byIdentity->atGet(twin));
  // A third object with the value 1: the dictionary by value finds it, the one by identity does
  // not.
  Integer* probe = Integer::create(1);
  EXPECT_EQ(nullptr, byIdentity->atGet(probe));
  EXPECT_EQ(ints[3], byValue->atGet(probe));
  EXPECT_EQ(twin, byIdentity->keyAtValue(ints[3])) << "values are still compared by cmp";
  byIdentity->atPut(nullptr, ints[0]);
  EXPECT_EQ(ints[0], byIdentity->atGet(nullptr)) << "an identity dictionary takes a null key";

  IdentityDictionary* copy = static_cast<IdentityDictionary*>(byIdentity->copyObject());
  // The entries are ints[1], twin and the null key.
  EXPECT_EQ(3, copy->size());
  EXPECT_EQ(ints[3], copy->atGet(twin));
  EXPECT_EQ(nullptr, copy->atGet(probe)) << "the copy still finds keys by identity";
  for (IObject* o : {static_cast<IObject*>(byValue), static_cast<IObject*>(byIdentity), static_cast<IObject*>(copy),
                     static_cast<IObject*>(probe), static_cast<IObject*>(twin)})
    o->delRef();
}

TEST_F(Dictionaries, KeysAndKeyAtValueInKeyOrder) {
  Dictionary* d = Dictionary::create();
  d->atPut(ints[3], ints[0]);
  d->atPut(ints[1], ints[2]);
  d->atPut(ints[2], ints[0]);
  GrowArray* keys = d->keys();
  EXPECT_EQ("1 2 3", valuesOf(keys));
  // ints[0] is stored under the keys 3 and 2. The search goes in key order, not in order of
  // insertion, and so meets 2 first.
  EXPECT_EQ(ints[2], d->keyAtValue(ints[0])) << "the first key in key order";
  EXPECT_EQ(nullptr, d->keyAtValue(ints[1]));
  std::string seen;
  d->keysDoWith(
      [](IObject* k, void* s) -> IObject* {
        *static_cast<std::string*>(s) += std::to_string(valueOf(k));
        // Returning null lets the walk go on to the next key.
        return nullptr;
      },
      &seen);
  EXPECT_EQ("123", seen);
  // The values of the keys 1, 2 and 3 in that order.
  EXPECT_EQ("2 0 0", valuesOf(d)) << "eachDo passes the values";
  keys->delRef();
  d->delRef();
}

TEST_F(Dictionaries, ShallowCopiesShareAssociationsDeepCopiesDoNot) {
  Dictionary* d = Dictionary::create();
  d->atPut(ints[1], ints[2]);
  Dictionary* shallow = static_cast<Dictionary*>(d->copyObject());
  Dictionary* deep = static_cast<Dictionary*>(d->deepCopy());
  EXPECT_EQ(d->associationAt(ints[1]), shallow->associationAt(ints[1]));
  EXPECT_NE(d->associationAt(ints[1]), deep->associationAt(ints[1]));
  EXPECT_EQ(ints[1], deep->associationAt(ints[1])->key()) << "deep copies share keys and values";
  // The key exists, so the value is replaced inside the association that d shares. d sees the
  // change; the deep copy has an association of its own and keeps ints[2].
  shallow->atPut(ints[1], ints[3]);
  EXPECT_EQ(ints[3], d->atGet(ints[1]));
  EXPECT_EQ(ints[2], deep->atGet(ints[1]));
  shallow->atPut(ints[0], ints[0]);
  EXPECT_EQ(1, d->size()) << "new keys go to the copy's own tree";
  // add takes associations; a plain integer is turned down with null and the size stays the same.
  EXPECT_EQ(nullptr, d->add(ints[0]));
  TrackedInt* stray = TrackedInt::make(9);
  Association* a = Association::create(stray, nullptr);
  // The association itself is stored and returned. The test still holds its creation reference and
  // releases it below.
  EXPECT_EQ(a, d->add(a));
  EXPECT_EQ(2, d->size());
  for (IObject* o : {static_cast<IObject*>(d), static_cast<IObject*>(shallow), static_cast<IObject*>(deep),
                     static_cast<IObject*>(a), static_cast<IObject*>(stray)})
    o->delRef();
}

TEST_F(Dictionaries, AssociationsIsTheLiveTree) {
  Dictionary* d = Dictionary::create();
  d->atPut(ints[1], ints[1]);
  Btree* tree = d->associations();
  // One reference is the dictionary's and one was handed to the caller, which must release it.
  EXPECT_EQ(2, refs(tree));
  Association* a = Association::create(ints[2], ints[3]);
  // Adding to the tree directly adds an entry to the dictionary. The tree takes its own reference,
  // so the creation reference can be dropped at once.
  tree->add(a);
  a->delRef();
  EXPECT_EQ(ints[3], d->atGet(ints[2]));
  // The argument is the very tree being emptied, so the removal must cope with its source
  // shrinking as it goes.
  EXPECT_EQ(tree, d->removeAll(tree)) << "removing its own associations empties it";
  EXPECT_EQ(0, d->size());
  tree->delRef();
  d->delRef();
}

TEST_F(Dictionaries, RemoveAllAndClearedStorage) {
  Dictionary* d = Dictionary::create();
  for (int i = 0; i < 4; ++i) d->atPut(ints[i], ints[i]);
  OrderedCollection* some = OrderedCollection::create(4);
  // The null value differs from the stored ints[2], and the entry is still removed: an association
  // in the list counts by its key, while ints[0] stands for a key itself.
  Association* byAssociation = Association::create(ints[2], nullptr);
  some->add(ints[0]);
  some->add(byAssociation);
  d->removeAll(some);
  EXPECT_EQ("1 3", valuesOf(d));
  // The dictionary is both the target and the list of what to remove.
  d->removeAll(d);
  EXPECT_EQ(0, d->size());
  d->atPut(ints[1], ints[1]);
  EXPECT_EQ(1, d->size()) << "usable after being emptied";

  d->del(0);  // cleared: no tree until it is needed
  EXPECT_EQ(0, d->size());
  EXPECT_EQ(nullptr, d->atGet(ints[1]));
  d->atPut(ints[1], ints[2]);
  EXPECT_EQ(ints[2], d->atGet(ints[1]));

  Set* s = Set::create();
  s->add(ints[1]);
  // del(0) empties the set but leaves the object usable, so it still needs its delRef at the end.
  s->del(0);
  EXPECT_EQ(0, s->includes(ints[1]));
  s->add(ints[2]);
  EXPECT_EQ(1, s->size());
  for (IObject* o : {static_cast<IObject*>(d), static_cast<IObject*>(some), static_cast<IObject*>(byAssociation),
                     static_cast<IObject*>(s)})
    o->delRef();
}

TEST_F(Dictionaries, SetsHoldDistinctObjects) {
  Set* s = Set::create();
  TrackedInt* twin = TrackedInt::make(1);
  s->add(ints[1]);
  s->add(ints[1]);
  EXPECT_EQ(1, s->size());
  s->add(twin);
  // Here twin and ints[1] are told apart, where a Dictionary would treat them as one key.
  EXPECT_EQ(2, s->size()) << "an equal but different object is a separate element";
  EXPECT_EQ(1, s->includes(twin));
  EXPECT_EQ(0, s->includes(ints[2]));

  Set* copy = static_cast<Set*>(s->copyObject());
  EXPECT_EQ(2, copy->size()) << "a copy carries the elements";
  EXPECT_EQ(1, copy->includes(twin));

  IObject* removed = s->remove(ints[1]);
  ASSERT_NE(nullptr, removed);
  // remove returns the association in which the set keeps the element, as both key and value, and
  // not the element. The caller has to release it.
  ASSERT_TRUE(removed->isKindOf(RUNTIME_CLASS(Association)));
  EXPECT_EQ(ints[1], static_cast<Association*>(removed)->key());
  EXPECT_EQ(ints[1], static_cast<Association*>(removed)->value());
  removed->delRef();
  EXPECT_EQ(nullptr, s->remove(ints[1]));
  // The copy has storage of its own, so removing from the source leaves both elements in it.
  EXPECT_EQ(2, copy->size());

  EXPECT_NE(nullptr, copy->removeAll(copy));
  EXPECT_EQ(0, copy->size());
  copy->add(ints[3]);
  EXPECT_EQ(1, copy->size());
  for (IObject* o : {static_cast<IObject*>(s), static_cast<IObject*>(copy), static_cast<IObject*>(twin)}) o->delRef();
}
