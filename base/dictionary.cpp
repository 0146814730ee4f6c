#include "base/dictionary.h"

#include <typeinfo>

#include "base/btreeinsert.h"
#include "base/growarray.h"

IMPLEMENT_DYNCREATE(Dictionary, AbSet)
IMPLEMENT_DYNCREATE(IdentityDictionary, Dictionary)

namespace {

struct Forward {
  IterFunc fn;
  void* data;
};

IObject* passValue(IObject* association, void* forward) {
  const Forward* f = static_cast<const Forward*>(forward);
  return f->fn(static_cast<Association*>(association)->value(), f->data);
}

IObject* passKey(IObject* association, void* forward) {
  const Forward* f = static_cast<const Forward*>(forward);
  return f->fn(static_cast<Association*>(association)->key(), f->data);
}

IObject* valueEqualTo(IObject* association, void* value) {
  const IObject* v = static_cast<Association*>(association)->value();
  return v && v->cmp(static_cast<const IObject*>(value)) == 0 ? association : nullptr;
}

IObject* addKeyTo(IObject* association, void* array) {
  static_cast<GrowArray*>(array)->add(static_cast<Association*>(association)->key());
  return nullptr;
}

// Whether o is exactly of class T. The exact class is told by the type, not by
// the class record: a derived class without a record of its own reports its
// base's. The type records are compared by address, which is quick: the
// objects of a class of this module share its record, and a record that merely
// differs sends the caller down its general path.
template <class T>
bool isExactly(const IObject& o) {
  return &typeid(o) == &typeid(T);
}

// The key of the association that a node of a dictionary's tree holds.
const IObject* keyOf(const BtreeNode* n) { return static_cast<const Association*>(n->value())->key(); }

// The key-identity comparison of IdentityDictionary: the node's key against the
// other node's key (insertion) or the key looked up, by address.
int compareKeyIdentity(const BtreeNode* node, const IObject* other, void*) {
  const IObject* operand = other;
  if (other && other->isKindOf(RUNTIME_CLASS(IdentityBtreeNode))) operand = keyOf(static_cast<const BtreeNode*>(other));
  return compareAddresses(keyOf(node), operand);
}

// The order of a key against the stored associations for associationAt and
// atPut, in the trees the dictionaries make (see keyedTree): the identity
// comparison, or, in a tree without a comparison function, the stored
// association's key compared with the key, which is what BtreeNode::cmp and
// Association::cmp come to for a key that is neither a node nor an Association.
// An element that is not exactly an Association (the live tree takes any
// object, and a class derived from Association may override cmp) is left to the
// node's own cmp in a lookup. In atPut's one descent (findOrInsert) it may order
// differently for the lookup and the insertion that the descent stands for: it
// stops the descent, changing nothing, and marks the put stranded.
class KeyOrder {
 public:
  KeyOrder(const IObject* key, int byIdentity, int inserting)
      : key(key), byIdentity(byIdentity), inserting(inserting) {}

  int order(const BtreeNode* n) {
    if (byIdentity) return compareAddresses(keyOf(n), key);
    const IObject* element = n->value();
    if (isExactly<Association>(*element)) return static_cast<const Association*>(element)->compareKey(key);
    if (!inserting) return n->cmp(key);
    stranded = 1;
    return 0;
  }

  int stranded = 0;  // the descent met an element that it cannot order

 protected:
  const IObject* key;

 private:
  int byIdentity;
  int inserting;
};

// atPut's probe: the key's order, and a new association where the key belongs.
class KeyedPut : public KeyOrder {
 public:
  KeyedPut(const IObject* key, IObject* value, int byIdentity) : KeyOrder(key, byIdentity, 1), value(value) {}

  IObject* make() {
    made = 1;
    return Association::create(const_cast<IObject*>(key), value);
  }

  int made = 0;  // the key was absent and a new association was inserted

 private:
  IObject* value;
};

}  // namespace

Dictionary::Dictionary() {}

Dictionary::~Dictionary() { Dictionary::clear(0); }

Dictionary& Dictionary::operator=(const Dictionary& other) {
  copyFrom(&other);
  return *this;
}

Dictionary* Dictionary::create() { return static_cast<Dictionary*>(createByRecord(RUNTIME_CLASS(Dictionary))); }

Btree* Dictionary::tree() const { return static_cast<Btree*>(contents); }

Btree* Dictionary::usableTree() {
  if (!contents) dataInit();
  return tree();
}

int Dictionary::dataInit() {
  AbSet::dataInit();
  setContents(Btree::create());
  return contents != nullptr;
}

Btree* Dictionary::keyedTree(const IObject* key, int& byIdentity) const {
  // Only the trees the dictionaries make, with their comparisons, have nodes
  // whose comparison KeyOrder reproduces; a derived tree may override add or
  // createNode.
  Btree* t = tree();
  if (!t) return nullptr;
  // The comparisons take the key of an Association, or the element of a node,
  // in place of such a key when looking up, but not when inserting.
  const CRuntimeClass* keyKind = key ? key->GetRuntimeClass() : nullptr;
  byIdentity = isExactly<IdentityBtree>(*t);
  if (byIdentity)
    return t->getCmpFunc() == compareKeyIdentity && !(keyKind && keyKind->IsDerivedFrom(RUNTIME_CLASS(IdentityBtreeNode)))
               ? t
               : nullptr;
  return isExactly<Btree>(*t) && !t->getCmpFunc() && keyKind != RUNTIME_CLASS(Association) &&
                 keyKind != RUNTIME_CLASS(BtreeNode)
             ? t
             : nullptr;
}

IObject* Dictionary::atPut(const IObject* key, IObject* value) {
  // A derived dictionary may override add, which its atPut must then call.
  int byIdentity = 0;
  Btree* t =
      isExactly<Dictionary>(*this) || isExactly<IdentityDictionary>(*this) ? keyedTree(key, byIdentity) : nullptr;
  if (t) {
    KeyedPut put(key, value, byIdentity);
    BtreeNode* reached = t->findOrInsert(put);
    if (!put.stranded) {
      if (!put.made) static_cast<Association*>(reached->value())->putValue(value);
      return value;
    }
  }
  if (Association* existing = associationAt(key)) {
    existing->putValue(value);
    return value;
  }
  Association* a = Association::create(const_cast<IObject*>(key), value);
  add(a);
  a->delRef();
  return value;
}

Association* Dictionary::associationAt(const IObject* key) const {
  int byIdentity = 0;
  if (Btree* t = keyedTree(key, byIdentity)) {
    KeyOrder order(key, byIdentity, 0);
    const BtreeNode* n = t->findWith(order);
    return n ? static_cast<Association*>(n->value()) : nullptr;
  }
  return tree() ? static_cast<Association*>(tree()->find(key)) : nullptr;
}

IObject* Dictionary::atGet(const IObject* key) const {
  const Association* a = associationAt(key);
  return a ? a->value() : nullptr;
}

IObject* Dictionary::at(const IObject* key) const { return atGet(key); }

int Dictionary::includesKey(const IObject* key) const { return atGet(key) != nullptr; }

IObject* Dictionary::add(IObject* obj) {
  if (!obj || obj->GetRuntimeClass() != RUNTIME_CLASS(Association)) return nullptr;
  Btree* t = usableTree();
  if (!t) return nullptr;
  t->add(obj);
  return obj;
}

Association* Dictionary::removeKey(const IObject* key) {
  return tree() ? static_cast<Association*>(tree()->remove(key)) : nullptr;
}

IObject* Dictionary::remove(const IObject*) { return nullptr; }

const Collection* Dictionary::removeAll(const Collection* c) {
  Btree* t = usableTree();
  if (t) t->removeAll(!c || c == this ? nullptr : c);
  return t;
}

long Dictionary::size() const { return tree() ? tree()->size() : 0; }

int Dictionary::includes(const IObject* value) const {
  return assocDo(valueEqualTo, const_cast<IObject*>(value)) != nullptr;
}

IObject* Dictionary::keyAtValue(const IObject* value) const {
  IObject* a = assocDo(valueEqualTo, const_cast<IObject*>(value));
  return a ? static_cast<Association*>(a)->key() : nullptr;
}

GrowArray* Dictionary::keys() const {
  GrowArray* result = GrowArray::create(16);
  assocDo(addKeyTo, result);
  return result;
}

Btree* Dictionary::associations() {
  Btree* t = usableTree();
  if (t) t->newRef();
  return t;
}

IObject* Dictionary::assocDo(IterFunc fn, void* data) const { return tree() ? tree()->eachDo(fn, data) : nullptr; }

IObject* Dictionary::eachDo(IterFunc fn, void* data) const {
  Forward f{fn, data};
  return assocDo(passValue, &f);
}

IObject* Dictionary::keysDoWith(IterFunc fn, void* data) const {
  Forward f{fn, data};
  return assocDo(passKey, &f);
}

void Dictionary::clear(int all) {
  delContents();
  zeroElementCount();
  if (all) AbSet::clear(all);
}

const IObject* Dictionary::copyFrom(const IObject* src) {
  if (!AbSet::copyFrom(src)) return nullptr;
  if (src == this) return src;
  const Btree* source = static_cast<const Dictionary*>(src)->tree();
  setContents(source ? source->copyObject() : nullptr);
  return !source || contents ? src : nullptr;
}

const IObject* Dictionary::deepCopyFrom(const IObject* src) {
  if (!AbSet::deepCopyFrom(src)) return nullptr;
  if (src == this) return src;
  const Btree* source = static_cast<const Dictionary*>(src)->tree();
  setContents(source ? source->deepCopy() : nullptr);
  return !source || contents ? src : nullptr;
}

IdentityDictionary::IdentityDictionary() {}

IdentityDictionary::~IdentityDictionary() {}

IdentityDictionary* IdentityDictionary::create() {
  return static_cast<IdentityDictionary*>(createByRecord(RUNTIME_CLASS(IdentityDictionary)));
}

int IdentityDictionary::dataInit() {
  Dictionary::dataInit();
  IdentityBtree* t = IdentityBtree::create();
  t->putCmpFunc(compareKeyIdentity);
  setContents(t);
  return 1;
}
