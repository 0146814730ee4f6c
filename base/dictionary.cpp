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

// The key-identity comparison of IdentityDictionary: the node's key against the
// other node's key (insertion) or the key looked up, by address.
int compareKeyIdentity(const BtreeNode* node, const IObject* other, void*) {
  const IObject* operand = other;
  if (other && other->isKindOf(RUNTIME_CLASS(IdentityBtreeNode)))
    operand = static_cast<const Association*>(static_cast<const BtreeNode*>(other)->value())->key();
  return compareAddresses(static_cast<const Association*>(node->value())->key(), operand);
}

// atPut's order for one descent (findOrInsert). It orders each node as both
// the lookup of the key and the insertion of the new association would: by the
// identity comparison, or, in a tree without a comparison function, by the
// stored association's key, which is what BtreeNode::cmp and Association::cmp
// come to when the key is neither a node nor an Association. An element that
// is not exactly an Association (the live tree takes any object, and a class
// derived from Association may override cmp) may order differently for the
// lookup and the insertion: it stops the descent, changing nothing, and marks
// the put stranded.
class KeyedPut {
 public:
  KeyedPut(const IObject* key, IObject* value, int byIdentity) : key(key), value(value), byIdentity(byIdentity) {}

  int order(const BtreeNode* n) {
    if (byIdentity) return compareKeyIdentity(n, key, nullptr);
    const IObject* element = n->value();
    if (typeid(*element) != typeid(Association)) {
      stranded = 1;
      return 0;
    }
    return static_cast<const Association*>(element)->compareKey(key);
  }
  IObject* make() {
    made = 1;
    return Association::create(const_cast<IObject*>(key), value);
  }

  int stranded = 0;  // the descent met an element it cannot order
  int made = 0;      // the key was absent and a new association was inserted

 private:
  const IObject* key;
  IObject* value;
  int byIdentity;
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

Btree* Dictionary::oneDescentTree(const IObject* key, int& byIdentity) const {
  // The exact classes are told by their type, not by their class records: a
  // derived class without a record of its own reports its base's. A derived
  // dictionary may override add, which its atPut must then call; a derived
  // tree may override add or createNode.
  const std::type_info& own = typeid(*this);
  if (own != typeid(Dictionary) && own != typeid(IdentityDictionary)) return nullptr;
  Btree* t = tree();
  if (!t) return nullptr;
  // Only the trees the dictionaries make, with their comparisons, have nodes
  // whose comparison KeyedPut reproduces. Those comparisons take the key of an
  // Association, or the element of a node, in place of such a key when looking
  // up, but not when inserting.
  const std::type_info& kind = typeid(*t);
  const CRuntimeClass* keyKind = key ? key->GetRuntimeClass() : nullptr;
  byIdentity = kind == typeid(IdentityBtree);
  if (byIdentity)
    return t->getCmpFunc() == compareKeyIdentity && !(keyKind && keyKind->IsDerivedFrom(RUNTIME_CLASS(IdentityBtreeNode)))
               ? t
               : nullptr;
  return kind == typeid(Btree) && !t->getCmpFunc() && keyKind != RUNTIME_CLASS(Association) &&
                 keyKind != RUNTIME_CLASS(BtreeNode)
             ? t
             : nullptr;
}

IObject* Dictionary::atPut(const IObject* key, IObject* value) {
  int byIdentity = 0;
  if (Btree* t = oneDescentTree(key, byIdentity)) {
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
