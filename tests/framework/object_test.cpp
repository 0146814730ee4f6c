// Run-time class records and dynamic creation, within the program and across
// the boundary of an extension DLL.
#include <gtest/gtest.h>

#include <memory>

#include "framework/framework.h"
#include "testdll/shapes.h"

namespace {

// Its base and that base's record live in the DLL, so its own record links across the module
// boundary. Overriding Corners makes it concrete, which dynamic creation needs.
class CLocalCircle : public CShape {
  DECLARE_DYNCREATE(CLocalCircle)
 public:
  int Corners() const override { return 0; }
};
IMPLEMENT_DYNCREATE(CLocalCircle, CShape)

bool InList(CRuntimeClass* list, const CRuntimeClass* c) {
  // Compares addresses, not names, so a record counts as listed where it is the very same object.
  // An empty list gives false.
  for (; list; list = list->m_pNextClass)
    if (list == c) return true;
  return false;
}

}  // namespace

TEST(RuntimeClass, RecordsHoldNameSizeSchemaAndBase) {
  const CRuntimeClass* c = RUNTIME_CLASS(CSquare);
  EXPECT_STREQ("CSquare", c->m_lpszClassName);
  EXPECT_EQ(static_cast<int>(sizeof(CSquare)), c->m_nObjectSize);
  EXPECT_EQ(0xFFFFu, c->m_wSchema);
  EXPECT_EQ(RUNTIME_CLASS(CShape), c->m_pBaseClass);
  EXPECT_EQ(RUNTIME_CLASS(CObject), RUNTIME_CLASS(CShape)->m_pBaseClass);
  // The chain runs CSquare, CShape, CObject and ends here in null, so a walk up the bases stops.
  EXPECT_EQ(nullptr, RUNTIME_CLASS(CObject)->m_pBaseClass);
}

TEST(RuntimeClass, KindOfAcrossTheDllBoundary) {
  // CreateObject returns a new heap object that the caller owns; it is deleted through CObject.
  std::unique_ptr<CObject> square(RUNTIME_CLASS(CSquare)->CreateObject());
  ASSERT_TRUE(square);
  EXPECT_EQ(RUNTIME_CLASS(CSquare), square->GetRuntimeClass());
  EXPECT_TRUE(square->IsKindOf(RUNTIME_CLASS(CSquare)));
  EXPECT_TRUE(square->IsKindOf(RUNTIME_CLASS(CShape)));
  EXPECT_TRUE(square->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(square->IsKindOf(RUNTIME_CLASS(CLocalCircle)));
  EXPECT_FALSE(square->IsKindOf(nullptr));
  EXPECT_EQ(4, static_cast<CShape*>(square.get())->Corners());

  // A program class derived from the DLL's class.
  std::unique_ptr<CObject> circle(RUNTIME_CLASS(CLocalCircle)->CreateObject());
  ASSERT_TRUE(circle);
  EXPECT_TRUE(circle->IsKindOf(RUNTIME_CLASS(CShape)));
  EXPECT_FALSE(circle->IsKindOf(RUNTIME_CLASS(CSquare)));
}

TEST(RuntimeClass, AbstractClassesCreateNothing) {
  // CShape is declared with DECLARE_DYNAMIC, which gives a record but no creation function, so the
  // result is null rather than an error.
  EXPECT_EQ(nullptr, RUNTIME_CLASS(CShape)->CreateObject());
  EXPECT_EQ(nullptr, RUNTIME_CLASS(CObject)->CreateObject());
}

TEST(RuntimeClass, EachModuleListsItsOwnRecords) {
  HMODULE shapes = GetModuleHandleA("fwtestshapes.dll");
  HMODULE framework = GetModuleHandleA("framework.dll");
  HMODULE program = GetModuleHandleA(nullptr);
  ASSERT_TRUE(shapes && framework);
  EXPECT_TRUE(InList(AfxGetModuleClassList(shapes), RUNTIME_CLASS(CSquare)));
  EXPECT_TRUE(InList(AfxGetModuleClassList(shapes), RUNTIME_CLASS(CShape)));
  // Deriving from a DLL class does not move a record into that DLL: it is listed by the module
  // that defines the class.
  EXPECT_FALSE(InList(AfxGetModuleClassList(shapes), RUNTIME_CLASS(CLocalCircle)));
  EXPECT_TRUE(InList(AfxGetModuleClassList(program), RUNTIME_CLASS(CLocalCircle)));
  EXPECT_TRUE(InList(AfxGetModuleClassList(framework), RUNTIME_CLASS(CObArray)));
  EXPECT_TRUE(InList(AfxGetModuleClassList(framework), RUNTIME_CLASS(CObject)));
}

TEST(RuntimeClass, FromNameFindsClassesOfEveryModule) {
  EXPECT_EQ(RUNTIME_CLASS(CSquare), CRuntimeClass::FromName("CSquare"));
  EXPECT_EQ(RUNTIME_CLASS(CLocalCircle), CRuntimeClass::FromName("CLocalCircle"));
  EXPECT_EQ(RUNTIME_CLASS(CStringArray), CRuntimeClass::FromName("CStringArray"));
  // Names match with regard to case, and a null name is an ordinary miss.
  EXPECT_EQ(nullptr, CRuntimeClass::FromName("csquare"));
  EXPECT_EQ(nullptr, CRuntimeClass::FromName(nullptr));
}

TEST(RuntimeClass, ARunTimeLoadedDllJoinsAndLeaves) {
  EXPECT_EQ(nullptr, CRuntimeClass::FromName("CPluginThing"));
  HMODULE plugin = LoadLibraryA("fwtestplugin.dll");
  ASSERT_TRUE(plugin);
  CRuntimeClass* c = CRuntimeClass::FromName("CPluginThing");
  ASSERT_TRUE(c);
  std::unique_ptr<CObject> thing(c->CreateObject());
  ASSERT_TRUE(thing);
  EXPECT_TRUE(thing->IsKindOf(c));
  CString text;
  EXPECT_TRUE(text.LoadString(IDS_PLUGIN_TEXT));
  EXPECT_EQ(CString("plugin text"), text);
  // The object's virtual table and destructor are in the plugin's code, so it must be deleted
  // before the DLL is unloaded.
  thing.reset();

  // Unloading runs the plugin's detach code, which takes its classes and strings out of the
  // search. From here on c points into unmapped memory and must not be used.
  FreeLibrary(plugin);
  EXPECT_EQ(nullptr, CRuntimeClass::FromName("CPluginThing"));
  EXPECT_FALSE(text.LoadString(IDS_PLUGIN_TEXT));
  EXPECT_EQ(CString("plugin text"), text);  // unchanged on failure
}
