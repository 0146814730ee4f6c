// Reference counting, creation, copying, type queries and the value classes.
#include <climits>

#include "support.h"

namespace {

// Derives straight from ObjRef to reach its counting constructor.
struct RawRef : ObjRef {
  RawRef() {}
  // Passes a starting count on to ObjRef; the CountingConstructor test shows what becomes of it.
  explicit RawRef(short n) : ObjRef(n) {}
  void clear(int) override {}
};

// A class derived from Association, which Association::cmp does not treat as one.
class TaggedAssociation : public Association {
  // Gives the class a record of its own, so its run-time class differs from Association although
  // it adds no data or behaviour.
  DECLARE_DYNCREATE(TaggedAssociation)
};
IMPLEMENT_DYNCREATE(TaggedAssociation, Association)

// A class without a creation function, and one whose own initialisation fails
// or throws.
class Abstractish : public IObject {
  // The DYNAMIC form, unlike DYNCREATE, leaves the creation function in the record null. Creating
  // or copying by record must therefore fail for this class.
  DECLARE_DYNAMIC(Abstractish)

 public:
  static IObject* make() { return createByRecord(RUNTIME_CLASS(Abstractish)); }
};
IMPLEMENT_DYNAMIC(Abstractish, IObject)

class Fussy : public TrackedInt {
  DECLARE_DYNCREATE(Fussy)

 public:
  // The outcome steers the initialisation step: negative throws IObjectBadSize, 0 reports failure
  // and makes the result null, and 1 succeeds with a count of 1.
  static Fussy* make(int outcome) {
    Fussy* f = static_cast<Fussy*>(createByRecord(RUNTIME_CLASS(Fussy)));
    // finishCreate runs this on the raw object. When it returns 0 or throws, the object is
    // released there, so the caller has nothing to clean up.
    return finishCreate(f, [outcome](Fussy*) -> int {
      if (outcome < 0) throw IObjectBadSize;
      return outcome;
    });
  }
};
IMPLEMENT_DYNCREATE(Fussy, TrackedInt)

}  // namespace

TEST(ReferenceCount, NewRefAndDelRefShareAndDestroy) {
  TrackedInt* t = TrackedInt::make(3);
  EXPECT_EQ(1, refs(t));
  // newRef returns the object itself, so taking a reference can be part of an assignment.
  EXPECT_EQ(t, t->newRef());
  EXPECT_EQ(2, refs(t));
  // delRef returns null even though the object lives on with one reference left. The result
  // therefore says nothing about destruction; the live counter does.
  EXPECT_EQ(nullptr, t->delRef());
  EXPECT_EQ(1, TrackedInt::live);
  EXPECT_EQ(1, refs(t));
  EXPECT_EQ(nullptr, t->delRef());
  EXPECT_EQ(0, TrackedInt::live);
}

TEST(ReferenceCount, DelRefAtZeroDestroys) {
  TrackedInt* t = TrackedInt::make(3);
  // Forces a count that normal use passes over, to show that a release at 0 destroys the object
  // too instead of counting down past it.
  RefProbe::setCount(t, 0);
  t->delRef();
  EXPECT_EQ(0, TrackedInt::live);
}

// A count of -2 marks an object that was only constructed, on the stack or through its record. The
// create functions are what turn it into a counted object with one reference.
TEST(ReferenceCount, ConstructorAloneGivesMinusTwo) {
  Integer onStack;
  EXPECT_EQ(-2, refs(&onStack));
  CObject* byRecord = RUNTIME_CLASS(Integer)->CreateObject();
  EXPECT_EQ(-2, refs(static_cast<Integer*>(byRecord)));
  delete byRecord;
  Integer* made = Integer::create(1);
  EXPECT_EQ(1, refs(made));
  made->delRef();
}

// The constructor adds one to the given count, so 5 becomes 6 and -1 becomes 0. Only -2 is kept as
// it is, because it stands for an uncounted object.
TEST(ReferenceCount, CountingConstructor) {
  const struct {
    short given, count;
  } cases[] = {{-2, -2}, {0, 1}, {5, 6}, {-1, 0}};
  for (const auto& c : cases) {
    RawRef r(c.given);
    EXPECT_EQ(c.count, refs(&r)) << c.given;
  }
  RawRef byDefault;
  EXPECT_EQ(-2, refs(&byDefault));
}

TEST(ReferenceCount, StaticDelRefReleasesAndNulls) {
  TrackedInt* t = TrackedInt::make(1);
  ObjRef* p = t;
  // Takes the pointer by reference, so it can release the object and null the caller's variable in
  // one step.
  ObjRef::delRef(p);
  EXPECT_EQ(nullptr, p);
  EXPECT_EQ(0, TrackedInt::live);
  ObjRef::delRef(p);  // null is left alone
  TrackedInt* typed = TrackedInt::make(2);
  // A TrackedInt* cannot bind to an ObjRef*&, so this checks that pointers to derived classes are
  // accepted and nulled as well.
  ObjRef::delRef(typed);
  EXPECT_EQ(nullptr, typed);
  EXPECT_EQ(0, TrackedInt::live);
}

// More references than a 16-bit count holds pin the object instead of
// wrapping to a negative count that would destroy it while still held.
TEST(ReferenceCount, OverflowPinsTheObject) {
  TrackedInt* t = TrackedInt::make(9);
  OrderedCollection* many = OrderedCollection::create(256);
  // Each add takes a reference, so with the one from make there would be 40001, beyond the 32767 a
  // signed 16-bit count can hold.
  for (int i = 0; i < 40000; ++i) many->add(t);
  EXPECT_EQ(kPinnedRefCount, refs(t));
  // Gives back 40000 references, yet the count must not move: once pinned, the true number is lost
  // and counting down could destroy the object too early.
  many->delRef();
  EXPECT_EQ(1, TrackedInt::live);
  EXPECT_EQ(kPinnedRefCount, refs(t));
  // delRef can no longer free a pinned object, so del(1) destroys it whatever the count says.
  t->del(1);
  EXPECT_EQ(0, TrackedInt::live);
}

TEST(ReferenceCount, DelZeroEmptiesInPlace) {
  TrackedInt* k = TrackedInt::make(1);
  TrackedInt* v = TrackedInt::make(2);
  Association* a = Association::create(k, v);
  k->delRef();
  v->delRef();
  // The association now holds the only references to k and v, so emptying it destroys both. The
  // association itself stays, with its count unchanged, and still needs its own delRef.
  EXPECT_EQ(nullptr, a->del(0));
  EXPECT_EQ(0, TrackedInt::live);
  EXPECT_EQ(nullptr, a->key());
  EXPECT_EQ(1, refs(a));
  a->delRef();
}

TEST(Creation, RecordWithoutCreationFunctionThrows) {
  EXPECT_THROW(Abstractish::make(), IObjectError);
  // EXPECT_THROW checks only the type of the exception, so a second call catches it to read the
  // error value.
  try {
    Abstractish::make();
  } catch (IObjectError e) {
    EXPECT_EQ(IObjectCreateFailed, e);
  }
}

// Whether initialisation reports failure or throws, no half-made object may remain; the live
// counter is read after both.
TEST(Creation, FailedInitialisationReleasesTheObject) {
  EXPECT_EQ(nullptr, Fussy::make(0));
  EXPECT_EQ(0, TrackedInt::live);
  EXPECT_THROW(Fussy::make(-1), IObjectError);
  EXPECT_EQ(0, TrackedInt::live);
  Fussy* ok = Fussy::make(1);
  ASSERT_NE(nullptr, ok);
  EXPECT_EQ(1, refs(ok));
  ok->delRef();
}

TEST(Copying, CopyFromChecksTheSourceClass) {
  Integer* target = Integer::create(1);
  TrackedInt* derived = TrackedInt::make(5);
  Association* unrelated = Association::create(nullptr, nullptr);
  // Raises the source's count to 3, so that a copy which wrongly took the count along would show
  // in the target.
  derived->newRef();
  derived->newRef();

  // A source of a derived class is accepted. The result is the source, not the target, and null
  // means the copy was refused with the target unchanged.
  EXPECT_EQ(derived, target->copyFrom(derived));
  EXPECT_EQ(5, target->getValue());
  EXPECT_EQ(1, refs(target)) << "the target keeps its own count";

  EXPECT_EQ(nullptr, target->copyFrom(unrelated));
  EXPECT_EQ(nullptr, target->copyFrom(nullptr));
  EXPECT_EQ(5, target->getValue());
  // A base-class source does not fit a derived target.
  EXPECT_EQ(nullptr, derived->copyFrom(target));
  EXPECT_EQ(target, target->copyFrom(target));
  EXPECT_EQ(5, target->getValue());

  Integer* eight = Integer::create(8);
  *target = *eight;  // assignment is copyFrom
  EXPECT_EQ(8, target->getValue());
  EXPECT_EQ(1, refs(target));
  eight->delRef();
  target->delRef();
  unrelated->delRef();
  ObjRef* d = derived;
  // Three releases match the reference from make and the two from newRef.
  for (int i = 0; i < 3; ++i) d->delRef();
  EXPECT_EQ(0, TrackedInt::live);
}

TEST(Copying, CopyObjectMakesAnObjectOfTheSameClass) {
  Integer* i = Integer::create(-7);
  IObject* copy = i->copyObject();
  ASSERT_NE(nullptr, copy);
  EXPECT_NE(i, copy);
  EXPECT_EQ(RUNTIME_CLASS(Integer), copy->classOf());
  EXPECT_EQ(1, refs(copy));
  EXPECT_EQ(-7, static_cast<Integer*>(copy)->getValue());
  CString s;
  copy->printString(s);
  EXPECT_STREQ("-7", s);
  copy->delRef();
  i->delRef();

  TrackedInt* t = TrackedInt::make(4);
  // The copy is made from the object's run-time record, so a TrackedInt gives another TrackedInt,
  // not a plain Integer.
  IObject* tc = t->deepCopy();
  EXPECT_EQ(RUNTIME_CLASS(TrackedInt), tc->classOf());
  EXPECT_EQ(2, TrackedInt::live);
  tc->delRef();
  t->delRef();
  EXPECT_EQ(0, TrackedInt::live);
  // Copying needs a creation function, which this record lacks, so it throws instead of returning
  // null.
  EXPECT_THROW(Abstractish().copyObject(), IObjectError);
}

TEST(Copying, CopyToAndDeepCopyTo) {
  Integer* a = Integer::create(3);
  Integer* b = Integer::create(0);
  // The mirror of copyFrom: the argument is the target, and the result is again the source.
  EXPECT_EQ(a, a->copyTo(b));
  EXPECT_EQ(3, b->getValue());
  Association* x = Association::create(nullptr, nullptr);
  // An Integer does not fit an Association, so the class check refuses here too.
  EXPECT_EQ(nullptr, a->deepCopyTo(x));
  x->delRef();
  a->delRef();
  b->delRef();
}

// The extreme pairs are there because plain subtraction overflows: INT_MIN - 1 would wrap to
// INT_MAX and report the smaller number as the larger.
TEST(IntegerValue, Comparisons) {
  const struct {
    int a, b, sign;
  } cases[] = {{5, 3, 1}, {3, 5, -1}, {5, 5, 0}, {INT_MIN, 1, -1}, {INT_MAX, -1, 1}, {INT_MIN, INT_MAX, -1}};
  for (const auto& c : cases) {
    Integer* x = Integer::create(c.a);
    Integer* y = Integer::create(c.b);
    const int r = x->cmp(y);
    // Reduces the result to -1, 0 or 1, since cmp promises only the sign across these pairs.
    EXPECT_EQ(c.sign, (r > 0) - (r < 0)) << c.a << " cmp " << c.b;
    x->delRef();
    y->delRef();
  }
  Integer* five = Integer::create(5);
  Integer* three = Integer::create(3);
  EXPECT_EQ(2, five->cmp(three)) << "the difference, not reduced";
  IPointer* other = IPointer::create(five);
  // Anything that is not an Integer, null included, compares as 1, even a pointer object whose
  // target is this same Integer.
  EXPECT_EQ(1, five->cmp(other));
  EXPECT_EQ(1, five->cmp(nullptr));
  other->delRef();
  five->delRef();
  three->delRef();
}

TEST(PrintString, OfEachValueClass) {
  Integer* i = Integer::create(42);
  IPointer* toInt = IPointer::create(i);
  IPointer* toNothing = IPointer::create(nullptr);
  Association* a = Association::create(i, i);
  CString s;
  i->printString(s);
  EXPECT_STREQ("42", s);
  // The assignment runs first and passes s on by reference, so the old text cannot make the check
  // succeed.
  toInt->printString(s = "");
  EXPECT_STREQ("42", s);
  // With no target there is nothing to print, and the string keeps what it held.
  toNothing->printString(s = "kept");
  EXPECT_STREQ("kept", s);
  // s still holds "kept" here, so this also shows that printString replaces the text and does not
  // append.
  a->printString(s);
  EXPECT_STREQ("Association", s) << "a class without its own form prints its name";
  NilObject::getNilObject()->printString(s);
  EXPECT_STREQ("NilObject", s);
  for (IObject* o : {static_cast<IObject*>(a), static_cast<IObject*>(toInt), static_cast<IObject*>(toNothing),
                     static_cast<IObject*>(i)})
    o->delRef();
}

TEST(NilSingleton, LivesUntilDestroyedThenIsMadeAgain) {
  const IObject* nil = NilObject::getNilObject();
  ASSERT_NE(nullptr, nil);
  EXPECT_EQ(nil, NilObject::getNilObject());
  EXPECT_EQ(1, nil->isNil());
  // Still 1 after two calls: getNilObject hands out the singleton without adding a reference, so
  // callers must not release what they did not take.
  EXPECT_EQ(1, refs(nil));
  Integer i;
  EXPECT_EQ(0, i.isNil());

  // A copy of the singleton is an ordinary object; its end keeps the singleton.
  IObject* copy = nil->copyObject();
  EXPECT_EQ(1, copy->isNil());
  copy->delRef();
  EXPECT_EQ(nil, NilObject::getNilObject());

  IObject* owned = const_cast<IObject*>(nil);
  owned->newRef();
  // Balances the newRef above; the singleton must survive this one.
  owned->delRef();
  owned->delRef();  // the singleton's own reference: destroyed
  // The accessor must notice that its object is gone and make a new one. The addresses are not
  // compared, because the new object may reuse the old memory.
  const IObject* again = NilObject::getNilObject();
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(1, again->isNil());
  EXPECT_EQ(1, refs(again)) << "a fresh singleton";
}

TEST(Pointer, DoesNotCountItsTargetAndComparesByAddress) {
  TrackedInt* a = TrackedInt::make(1);
  TrackedInt* b = TrackedInt::make(1);
  IPointer* pa = IPointer::create(a);
  IPointer* pa2 = IPointer::create(a);
  IPointer* pb = IPointer::create(b);
  EXPECT_EQ(1, refs(a));
  EXPECT_EQ(a, pa->getObject());
  EXPECT_EQ(0, pa->cmp(pa2));
  // An argument that is not an IPointer is compared by its own address with the target's, so pa
  // equals a itself.
  EXPECT_EQ(0, pa->cmp(a));
  // Heap addresses differ from run to run, so the expected order is worked out from the actual
  // ones. Both targets hold the value 1, which rules out a comparison by value.
  const int expected = a < b ? -1 : 1;
  EXPECT_EQ(expected, pa->cmp(pb));
  EXPECT_EQ(expected, pa->cmp(b));
  EXPECT_EQ(1, pa->cmp(nullptr));

  IObject* copy = pa->copyObject();
  EXPECT_EQ(a, static_cast<IPointer*>(copy)->getObject()) << "a copy points at the same target";
  copy->delRef();
  for (IObject* o : {static_cast<IObject*>(pa), static_cast<IObject*>(pa2), static_cast<IObject*>(pb)}) o->delRef();
  EXPECT_EQ(2, TrackedInt::live) << "pointers never release their targets";
  a->delRef();
  b->delRef();
}

TEST(AssociationValue, HoldsCountedKeyAndValue) {
  TrackedInt* k = TrackedInt::make(1);
  TrackedInt* v = TrackedInt::make(2);
  TrackedInt* w = TrackedInt::make(3);
  Association* a = Association::create(k, v);
  EXPECT_EQ(2, refs(k));
  EXPECT_EQ(2, refs(v));
  // Replacing the value releases v, from 2 to 1, and takes a reference to w, from 1 to 2.
  EXPECT_EQ(a, a->putValue(w));
  EXPECT_EQ(1, refs(v));
  EXPECT_EQ(2, refs(w));
  EXPECT_EQ(w, a->value());
  a->putValue(w);  // the same object again keeps one reference
  EXPECT_EQ(2, refs(w));
  a->delRef();
  EXPECT_EQ(1, refs(k));
  EXPECT_EQ(1, refs(w));
  for (TrackedInt* t : {k, v, w}) t->delRef();
  EXPECT_EQ(0, TrackedInt::live);
}

TEST(AssociationValue, ComparesKeys) {
  Integer* one = Integer::create(1);
  Integer* two = Integer::create(2);
  Association* a1 = Association::create(one, nullptr);
  Association* a2 = Association::create(two, nullptr);
  TaggedAssociation tagged;
  tagged.putKey(one);
  Association* nullKey = Association::create(nullptr, nullptr);

  // The arguments read as "0 is greater than the result", so the result must be negative: key 1
  // sorts before key 2.
  EXPECT_GT(0, a1->cmp(a2));
  EXPECT_EQ(0, a1->cmp(one)) << "an object that is not an Association is compared with the key itself";
  // Both keys are the same Integer, yet the result is 1, because the key's cmp is given the
  // association and not its key.
  EXPECT_EQ(1, a1->cmp(&tagged)) << "a derived association is passed to the key's cmp as it is";
  EXPECT_EQ(1, a1->cmp(nullptr));
  // A null key sorts before a key that is set, and equals another null key.
  EXPECT_GT(0, nullKey->cmp(a1));
  EXPECT_EQ(0, nullKey->cmp(nullKey));

  // tagged lives on the stack and gets no delRef, so its reference to one is given back here,
  // before the loop releases one.
  tagged.putKey(nullptr);
  for (IObject* o : {static_cast<IObject*>(a1), static_cast<IObject*>(a2), static_cast<IObject*>(nullKey),
                     static_cast<IObject*>(one), static_cast<IObject*>(two)})
    o->delRef();
}

TEST(AssociationValue, ShallowAndDeepCopies) {
  TrackedInt* k = TrackedInt::make(7);
  TrackedInt* v = TrackedInt::make(8);
  Association* a = Association::create(k, v);

  Association* shallow = static_cast<Association*>(a->copyObject());
  EXPECT_EQ(k, shallow->key());
  EXPECT_EQ(v, shallow->value());
  // One reference each from the test, the original and the shallow copy.
  EXPECT_EQ(3, refs(k));

  Association* deep = static_cast<Association*>(a->deepCopy());
  EXPECT_NE(k, deep->key());
  EXPECT_NE(v, deep->value());
  EXPECT_EQ(0, deep->key()->cmp(k));
  // Still 3 after the deep copy, which must hold its own key and leave no extra reference on the
  // original's.
  EXPECT_EQ(3, refs(k)) << "the shared references were given back";
  EXPECT_EQ(1, refs(deep->key()));

  a->putValue(nullptr);
  // A null value stays null in a deep copy, while the key beside it is still duplicated.
  Association* deepNull = static_cast<Association*>(a->deepCopy());
  EXPECT_EQ(nullptr, deepNull->value());
  EXPECT_NE(k, deepNull->key());

  EXPECT_EQ(a, a->deepCopyFrom(a)) << "a copy onto itself changes nothing";
  EXPECT_EQ(k, a->key());
  for (Association* x : {a, shallow, deep, deepNull}) x->delRef();
  k->delRef();
  v->delRef();
  EXPECT_EQ(0, TrackedInt::live);
}

TEST(TypeQueries, NamesRecordsAndKindOf) {
  TrackedInt* t = TrackedInt::make(1);
  EXPECT_STREQ("TrackedInt", t->className());
  EXPECT_EQ(RUNTIME_CLASS(TrackedInt), t->classOf());
  EXPECT_EQ(RUNTIME_CLASS(Integer), t->superClass());
  EXPECT_EQ(1, t->isKindOf(RUNTIME_CLASS(IObject)));
  EXPECT_EQ(0, t->isKindOf(RUNTIME_CLASS(Association)));
  // The casts here and below choose between the overloads for a record and for an object, as a
  // bare nullptr fits both. Either kind of null answers 0.
  EXPECT_EQ(0, t->isKindOf(static_cast<const CRuntimeClass*>(nullptr)));
  Integer plain;
  // Given an object, isKindOf asks about that object's class. A TrackedInt is an Integer, but not
  // the other way round.
  EXPECT_EQ(1, t->isKindOf(&plain));
  EXPECT_EQ(0, plain.isKindOf(t));
  EXPECT_EQ(0, t->isKindOf(static_cast<const IObject*>(nullptr)));
  EXPECT_EQ(t, t->castPtr(RUNTIME_CLASS(Integer)));
  // A cast that does not fit gives null instead of throwing, so callers must test the result.
  EXPECT_EQ(nullptr, t->typeSafeCast(RUNTIME_CLASS(IPointer)));
  EXPECT_EQ(t, IObject::typeSafeCast(t, RUNTIME_CLASS(ObjRef)));
  // The static form can be called with a null object, which a member call could not, and passes
  // the null on.
  EXPECT_EQ(nullptr, IObject::typeSafeCast(nullptr, RUNTIME_CLASS(ObjRef)));
  t->delRef();
}
