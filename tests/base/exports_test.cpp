// What moxbase.dll offers its clients: exported classes with their run-time
// class records, records known to the framework, and the order of the
// virtual operations in the virtual table.
#include "exports_check.h"
#include "support.h"

namespace {

using exportcheck::SlotOf;

// GetModuleHandleA only finds a library that is already loaded in the process. It gives null
// otherwise and adds no reference, so the handle must not be freed.
HMODULE moxbaseModule() { return GetModuleHandleA("moxbase.dll"); }

// One row per class, read by the export test and the record test. A class without a row is checked
// by neither loop.
struct ClassCase {
  const char* name;
  const CRuntimeClass* record;
  // The immediate base only: OrderedCollection names GrowArray here, not IndexedCollection further
  // up.
  const char* base;
  // True when the record carries a creation function, so that the framework can make the class by
  // name.
  bool creatable;
};

const ClassCase kClasses[] = {
    {"ObjRef", RUNTIME_CLASS(ObjRef), "CObject", false},
    {"IObject", RUNTIME_CLASS(IObject), "ObjRef", false},
    {"NilObject", RUNTIME_CLASS(NilObject), "IObject", true},
    {"Integer", RUNTIME_CLASS(Integer), "IObject", true},
    {"IPointer", RUNTIME_CLASS(IPointer), "IObject", true},
    {"Association", RUNTIME_CLASS(Association), "IObject", true},
    {"Collection", RUNTIME_CLASS(Collection), "IObject", false},
    {"IndexedCollection", RUNTIME_CLASS(IndexedCollection), "Collection", false},
    {"FixedSizeCollection", RUNTIME_CLASS(FixedSizeCollection), "IndexedCollection", false},
    {"GrowArrayNode", RUNTIME_CLASS(GrowArrayNode), "IObject", true},
    {"GrowArray", RUNTIME_CLASS(GrowArray), "IndexedCollection", true},
    {"OrderedCollection", RUNTIME_CLASS(OrderedCollection), "GrowArray", true},
    {"AbSet", RUNTIME_CLASS(AbSet), "Collection", false},
    {"BtreeNode", RUNTIME_CLASS(BtreeNode), "IObject", true},
    {"IdentityBtreeNode", RUNTIME_CLASS(IdentityBtreeNode), "BtreeNode", true},
    {"Btree", RUNTIME_CLASS(Btree), "AbSet", true},
    {"IdentityBtree", RUNTIME_CLASS(IdentityBtree), "Btree", true},
    {"BtreeWalker", RUNTIME_CLASS(BtreeWalker), "IObject", true},
    {"Dictionary", RUNTIME_CLASS(Dictionary), "AbSet", true},
    {"IdentityDictionary", RUNTIME_CLASS(IdentityDictionary), "Dictionary", true},
    {"Set", RUNTIME_CLASS(Set), "AbSet", true},
};

// Follows the module's linked list of records and compares addresses, not names, so another record
// with the same class name does not count. An empty list gives false.
bool inClassList(const CRuntimeClass* c) {
  for (const CRuntimeClass* r = AfxGetModuleClassList(moxbaseModule()); r; r = r->m_pNextClass)
    if (r == c) return true;
  return false;
}

// C++ lets a derived class form a pointer to a protected member only when the member is named
// through that derived class, hence SlotProbe:: in the expressions. The check is static, so no
// collection is built.
struct SlotProbe : OrderedCollection {
  static void expectSequenceSlots() {
    // These five continue the run checked for IndexedCollection below: its 31 entries start at
    // slot 3 and end with reverseDo at 33, which makes 34 the next free slot.
    EXPECT_EQ(34, SlotOf(&SlotProbe::atEnd));
    EXPECT_EQ(35, SlotOf(&SlotProbe::positionAtIndex));
    EXPECT_EQ(36, SlotOf(&SlotProbe::positionAtNext));
    EXPECT_EQ(37, SlotOf(&SlotProbe::positionAtPrev));
    EXPECT_EQ(38, SlotOf(&SlotProbe::putPrev));
  }
};

struct TreeSlotProbe : IdentityBtree {
  static void expectTreeSlots() {
    // The cast picks the overload that takes a walk order, since the bare name eachDo is
    // ambiguous. Collection's operations end with size at slot 27, so this branch also goes on
    // from 28, the number atGet has in the IndexedCollection branch.
    EXPECT_EQ(28, SlotOf(static_cast<IObject* (Btree::*)(IterFunc, BTWalkOrder, void*) const>(&Btree::eachDo)));
    EXPECT_EQ(29, SlotOf(&TreeSlotProbe::createNode));
  }
};

}  // namespace

// Clients link by these exact strings. The encoded names include the parameter types, so changing
// a signature breaks the link just as removing the member does.
TEST(Exports, ClassRecordsVirtualTablesAndMembers) {
  HMODULE h = moxbaseModule();
  // Stops the test here, because the lookups below need a real module handle.
  ASSERT_NE(nullptr, h);
  for (const ClassCase& c : kClasses) exportcheck::ExpectClassExported(h, c.name, c.record);
  // Protected and private members are exported too, so that derived classes link.
  const char* members[] = {
      "_ZN6ObjRef12p_incrRefcntEv",                    // protected
      "_ZN6ObjRefC2Es",                                // protected constructor
      "_ZN7IObject12createObjectEP13CRuntimeClass",   // private
      "_ZN9NilObject13makeNilObjectEv",               // private
      "_ZN17OrderedCollection15addAfterCurrentEP7IObject",
      "_ZN9GrowArray10eachDoLoopEPKS_PFP7IObjectS3_PvES4_",
      "_ZN11AssociationaSERKS_",                       // assignment
      "_ZN7IntegerC1Ev",
      "_ZN5Btree7addNodeEP9BtreeNode",                 // protected
      "_ZN11BtreeWalker10walkResultE",                 // private static
      "_ZN7IObject12m_DependentsE",
      "_ZN7IObject11m_DependsOnE",
      "_ZN7IObject12registryBusyE",
      "_Z17applyDetectObjectP7IObjectPv",
  };
  exportcheck::ExpectExported(h, members);
}

// Compares the records at run time with the table, then looks each one up again by name.
TEST(Exports, RecordsDescribeEachClass) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.name, c.record->m_lpszClassName);
    // MFC stores this schema number in the record of a class that is not declared with
    // DECLARE_SERIAL.
    EXPECT_EQ(0xFFFFu, c.record->m_wSchema);
    // An ASSERT, because the next check reads through the pointer. Even the topmost row, ObjRef,
    // has a base, namely CObject.
    ASSERT_NE(nullptr, c.record->m_pBaseClass);
    EXPECT_STREQ(c.base, c.record->m_pBaseClass->m_lpszClassName);
    EXPECT_EQ(c.creatable, c.record->m_pfnCreateObject != nullptr);
    EXPECT_TRUE(inClassList(c.record)) << "linked into moxbase's class list";
    // The lookup by name must give the very same address. Equal contents are not enough, since
    // kind-of tests compare record pointers.
    EXPECT_EQ(c.record, CRuntimeClass::FromName(c.name));
  }
  // The record holds the size seen where the class was implemented, while sizeof is the size this
  // test was compiled with. A difference means the two sides disagree on the object's layout.
  EXPECT_EQ(static_cast<int>(sizeof(OrderedCollection)), RUNTIME_CLASS(OrderedCollection)->m_nObjectSize);
  EXPECT_EQ(static_cast<int>(sizeof(Association)), RUNTIME_CLASS(Association)->m_nObjectSize);
}

// Goes the way a framework client does, knowing only the class name: find the record, create the
// object, then query its type.
TEST(Exports, CreatedByNameThroughTheFramework) {
  CObject* made = CRuntimeClass::FromName("OrderedCollection")->CreateObject();
  ASSERT_NE(nullptr, made);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(GrowArray)));
  // No create() with a block size has run, so 16 is what default construction leaves behind.
  EXPECT_EQ(16, static_cast<GrowArray*>(made)->getBlockSize());
  // Plain delete, not delRef: the object came from its record and was never given a counted
  // reference. CObject's virtual destructor makes this work through the base pointer.
  delete made;
}

// Compiled clients call virtual functions by table index. A virtual inserted in the middle moves
// the later ones, and old clients would then call the wrong operation, so new ones belong at the
// end of a class's run.
TEST(Exports, VirtualOperationsInTheirSlots) {
  EXPECT_EQ(0, SlotOf(&CObject::GetRuntimeClass));
  // The destructor takes slots 1 and 2.
  exportcheck::ExpectSlotRun("IndexedCollection", 3,
                             {{"Serialize", SlotOf(&ObjRef::Serialize)},
                              {"AssertValid", SlotOf(&ObjRef::AssertValid)},
                              {"Dump", SlotOf(&ObjRef::Dump)},
                              {"delRef", SlotOf(static_cast<void* (ObjRef::*)()>(&ObjRef::delRef))},
                              {"clear", SlotOf(&ObjRef::clear)},
                              {"dataInit", SlotOf(&ObjRef::dataInit)},
                              {"del", SlotOf(&ObjRef::del)},
                              {"newRef", SlotOf(&ObjRef::newRef)},
                              {"cmp", SlotOf(&IObject::cmp)},
                              {"copyFrom", SlotOf(&IObject::copyFrom)},
                              {"deepCopy", SlotOf(&IObject::deepCopy)},
                              {"deepCopyFrom", SlotOf(&IObject::deepCopyFrom)},
                              {"isNil", SlotOf(&IObject::isNil)},
                              {"printString", SlotOf(&IObject::printString)},
                              {"changed", SlotOf(&IObject::changed)},
                              {"update", SlotOf(&IObject::update)},
                              {"add", SlotOf(&Collection::add)},
                              {"addAll", SlotOf(&Collection::addAll)},
                              {"eachDo", SlotOf(&Collection::eachDo)},
                              {"includes", SlotOf(&Collection::includes)},
                              {"includesIdentity", SlotOf(&Collection::includesIdentity)},
                              {"isEmpty", SlotOf(&Collection::isEmpty)},
                              {"remove", SlotOf(&Collection::remove)},
                              {"removeAll", SlotOf(&Collection::removeAll)},
                              {"size", SlotOf(&Collection::size)},
                              {"atGet", SlotOf(&IndexedCollection::atGet)},
                              {"atPut", SlotOf(&IndexedCollection::atPut)},
                              {"checkIndex", SlotOf(&IndexedCollection::checkIndex)},
                              {"first", SlotOf(&IndexedCollection::first)},
                              {"last", SlotOf(&IndexedCollection::last)},
                              {"reverseDo", SlotOf(&IndexedCollection::reverseDo)}});
  // Overrides keep the slot of the operation they override.
  EXPECT_EQ(SlotOf(&IObject::cmp), SlotOf(&Integer::cmp));
  // An override whose signature drifts from the base stops overriding and gets a slot of its own,
  // which these comparisons would show.
  EXPECT_EQ(SlotOf(&Collection::add), SlotOf(&GrowArray::add));
  EXPECT_EQ(SlotOf(&Collection::remove), SlotOf(&OrderedCollection::remove));
  SlotProbe::expectSequenceSlots();
  TreeSlotProbe::expectTreeSlots();
  // The overload without a walk order is the one that overrides Collection::eachDo and shares its
  // slot. The other overload has slot 28, checked in TreeSlotProbe.
  EXPECT_EQ(SlotOf(&Collection::eachDo), SlotOf(static_cast<IObject* (Btree::*)(IterFunc, void*) const>(&Btree::eachDo)));
}
