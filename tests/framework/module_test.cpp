// The resource search chain: host program first, then every extension DLL.
#include <gtest/gtest.h>

#include "framework/framework.h"
#include "testdll/shapes.h"

TEST(ResourceChain, StringOfADllIsFoundFromTheProgram) {
  CString s;
  ASSERT_TRUE(s.LoadString(IDS_SHAPES_GREETING));
  EXPECT_EQ(CString("Hello from the shapes DLL"), s);
  // The handle tells which module supplied the text: the program has no such string, so the search
  // goes on to the DLL.
  EXPECT_EQ(GetModuleHandleA("fwtestshapes.dll"), AfxFindStringResourceHandle(IDS_SHAPES_GREETING));
}

// ID 7002 exists in both modules with different texts, so the text alone shows which one answered.
TEST(ResourceChain, HostProgramIsSearchedFirst) {
  CString s;
  ASSERT_TRUE(s.LoadString(IDS_SHAPES_SHADOWED));
  EXPECT_EQ(CString("host program text"), s);
  ASSERT_TRUE(s.LoadString(IDS_HOST_ONLY));
  EXPECT_EQ(CString("host only"), s);
  EXPECT_EQ(GetModuleHandleA(nullptr), AfxFindStringResourceHandle(IDS_SHAPES_SHADOWED));
}

TEST(ResourceChain, MissingStringFailsAndLeavesTheText) {
  CString s("kept");
  // A failed load returns FALSE and does not touch the string, so a caller can preset a default.
  EXPECT_FALSE(s.LoadString(65000));
  EXPECT_EQ(CString("kept"), s);
  // A missing resource falls back to the resource handle.
  EXPECT_EQ(AfxGetResourceHandle(), AfxFindResourceHandle(MAKEINTRESOURCEA(4000), MAKEINTRESOURCEA(2)));
}

TEST(ResourceChain, ResourceHandleCanBeRedirected) {
  HINSTANCE shapes = GetModuleHandleA("fwtestshapes.dll");
  AfxSetResourceHandle(shapes);
  CString s;
  EXPECT_TRUE(s.LoadString(IDS_SHAPES_SHADOWED));
  // Redirection is process-wide state, so it is put back before the checks; a null handle means
  // the program itself again.
  AfxSetResourceHandle(nullptr);
  EXPECT_EQ(CString("shapes DLL text"), s);
  EXPECT_EQ(GetModuleHandleA(nullptr), AfxGetResourceHandle());
}
