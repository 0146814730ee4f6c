// What moxbase.dll offers its clients: exported classes with their run-time
// class records, records known to the framework, and the order of the
// virtual operations in the virtual table.
#include <cstdint>
#include <cstring>
#include <string>

#include "support.h"

namespace {

HMODULE moxbaseModule() { return GetModuleHandleA("moxbase.dll"); }

std::string lengthPrefixed(const std::string& s) { return std::to_string(s.size()) + s; }

struct ClassCase {
  const char* name;
  const CRuntimeClass* record;
  const char* base;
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

bool inClassList(const CRuntimeClass* c) {
  for (const CRuntimeClass* r = AfxGetModuleClassList(moxbaseModule()); r; r = r->m_pNextClass)
    if (r == c) return true;
  return false;
}

// The virtual-table slot of a virtual member function (GCC's representation:
// the byte offset plus one).
template <class F>
int slotOf(F f) {
  struct {
    std::uintptr_t ptr;
    std::ptrdiff_t adj;
  } rep;
  static_assert(sizeof(F) == sizeof(rep), "member function pointer layout");
  std::memcpy(&rep, &f, sizeof rep);
  return (rep.ptr & 1) ? static_cast<int>((rep.ptr - 1) / sizeof(void*)) : -1;
}

struct SlotProbe : OrderedCollection {
  static void expectSequenceSlots() {
    EXPECT_EQ(34, slotOf(&SlotProbe::atEnd));
    EXPECT_EQ(35, slotOf(&SlotProbe::positionAtIndex));
    EXPECT_EQ(36, slotOf(&SlotProbe::positionAtNext));
    EXPECT_EQ(37, slotOf(&SlotProbe::positionAtPrev));
    EXPECT_EQ(38, slotOf(&SlotProbe::putPrev));
  }
};

struct TreeSlotProbe : IdentityBtree {
  static void expectTreeSlots() {
    EXPECT_EQ(28, slotOf(static_cast<IObject* (Btree::*)(IterFunc, BTWalkOrder, void*) const>(&Btree::eachDo)));
    EXPECT_EQ(29, slotOf(&TreeSlotProbe::createNode));
  }
};

}  // namespace

TEST(Exports, ClassRecordsVirtualTablesAndMembers) {
  HMODULE h = moxbaseModule();
  ASSERT_NE(nullptr, h);
  for (const ClassCase& c : kClasses) {
    const std::string n = lengthPrefixed(c.name);
    const std::string record = "_ZN" + n + lengthPrefixed(std::string("class") + c.name) + "E";
    EXPECT_EQ(static_cast<const void*>(c.record), reinterpret_cast<void*>(GetProcAddress(h, record.c_str())))
        << record;
    EXPECT_NE(nullptr, GetProcAddress(h, ("_ZTV" + n).c_str())) << "virtual table of " << c.name;
    EXPECT_NE(nullptr, GetProcAddress(h, ("_ZTI" + n).c_str())) << "type information of " << c.name;
  }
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
  for (const char* m : members) EXPECT_NE(nullptr, GetProcAddress(h, m)) << m;
}

TEST(Exports, RecordsDescribeEachClass) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.name, c.record->m_lpszClassName);
    EXPECT_EQ(0xFFFFu, c.record->m_wSchema);
    ASSERT_NE(nullptr, c.record->m_pBaseClass);
    EXPECT_STREQ(c.base, c.record->m_pBaseClass->m_lpszClassName);
    EXPECT_EQ(c.creatable, c.record->m_pfnCreateObject != nullptr);
    EXPECT_TRUE(inClassList(c.record)) << "linked into moxbase's class list";
    EXPECT_EQ(c.record, CRuntimeClass::FromName(c.name));
  }
  EXPECT_EQ(static_cast<int>(sizeof(OrderedCollection)), RUNTIME_CLASS(OrderedCollection)->m_nObjectSize);
  EXPECT_EQ(static_cast<int>(sizeof(Association)), RUNTIME_CLASS(Association)->m_nObjectSize);
}

TEST(Exports, CreatedByNameThroughTheFramework) {
  CObject* made = CRuntimeClass::FromName("OrderedCollection")->CreateObject();
  ASSERT_NE(nullptr, made);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(GrowArray)));
  EXPECT_EQ(16, static_cast<GrowArray*>(made)->getBlockSize());
  delete made;
}

TEST(Exports, VirtualOperationsInTheirSlots) {
  // Slot 0 is GetRuntimeClass; the destructor takes slots 1 and 2.
  const struct {
    const char* name;
    int slot;
  } slots[] = {
      {"GetRuntimeClass", slotOf(&CObject::GetRuntimeClass)},
      {"Serialize", slotOf(&ObjRef::Serialize)},
      {"AssertValid", slotOf(&ObjRef::AssertValid)},
      {"Dump", slotOf(&ObjRef::Dump)},
      {"delRef", slotOf(static_cast<void* (ObjRef::*)()>(&ObjRef::delRef))},
      {"clear", slotOf(&ObjRef::clear)},
      {"dataInit", slotOf(&ObjRef::dataInit)},
      {"del", slotOf(&ObjRef::del)},
      {"newRef", slotOf(&ObjRef::newRef)},
      {"cmp", slotOf(&IObject::cmp)},
      {"copyFrom", slotOf(&IObject::copyFrom)},
      {"deepCopy", slotOf(&IObject::deepCopy)},
      {"deepCopyFrom", slotOf(&IObject::deepCopyFrom)},
      {"isNil", slotOf(&IObject::isNil)},
      {"printString", slotOf(&IObject::printString)},
      {"changed", slotOf(&IObject::changed)},
      {"update", slotOf(&IObject::update)},
      {"add", slotOf(&Collection::add)},
      {"addAll", slotOf(&Collection::addAll)},
      {"eachDo", slotOf(&Collection::eachDo)},
      {"includes", slotOf(&Collection::includes)},
      {"includesIdentity", slotOf(&Collection::includesIdentity)},
      {"isEmpty", slotOf(&Collection::isEmpty)},
      {"remove", slotOf(&Collection::remove)},
      {"removeAll", slotOf(&Collection::removeAll)},
      {"size", slotOf(&Collection::size)},
      {"atGet", slotOf(&IndexedCollection::atGet)},
      {"atPut", slotOf(&IndexedCollection::atPut)},
      {"checkIndex", slotOf(&IndexedCollection::checkIndex)},
      {"first", slotOf(&IndexedCollection::first)},
      {"last", slotOf(&IndexedCollection::last)},
      {"reverseDo", slotOf(&IndexedCollection::reverseDo)},
  };
  const int expected[] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                          18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
  static_assert(sizeof(slots) / sizeof(slots[0]) == sizeof(expected) / sizeof(expected[0]), "one slot each");
  for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i)
    EXPECT_EQ(expected[i], slots[i].slot) << slots[i].name;
  // Overrides keep the slot of the operation they override.
  EXPECT_EQ(slotOf(&IObject::cmp), slotOf(&Integer::cmp));
  EXPECT_EQ(slotOf(&Collection::add), slotOf(&GrowArray::add));
  EXPECT_EQ(slotOf(&Collection::remove), slotOf(&OrderedCollection::remove));
  SlotProbe::expectSequenceSlots();
  TreeSlotProbe::expectTreeSlots();
  EXPECT_EQ(slotOf(&Collection::eachDo), slotOf(static_cast<IObject* (Btree::*)(IterFunc, void*) const>(&Btree::eachDo)));
}
