// The three window classes moxcmn registers at load: their procedures, styles
// and data, and that windows of another module of the process can make them.
#include "control_fixture.h"
#include "controls/module.h"
#include "controls/treecombo.h"

namespace {

TEST(ControlClasses, AreRegisteredForTheWholeProcessWithTheLibrarysProcedures) {
  ASSERT_EQ(1, EnableTreeListCombo());
  WNDCLASSA edit;
  ASSERT_TRUE(::GetClassInfoA(nullptr, "EDIT", &edit));
  ASSERT_FALSE(edit.style & CS_GLOBALCLASS);  // what makes the library's copy global
  const UINT controlStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_GLOBALCLASS;
  ASSERT_EQ(0x400Bu, controlStyle);
  struct Case {
    const char* name;
    WNDPROC proc;
    UINT style;
    int extra;
    HCURSOR cursor;
    HBRUSH background;
  } cases[] = {
      {DBECOMBOBOX_CLASS, dbecWinProc, controlStyle, 4, nullptr, nullptr},
      {IBKGNDWINDOW_CLASS, IBkWinProc, controlStyle, 4, nullptr, nullptr},
      {IEDITCONTROL_CLASS, IEditProc, edit.style | CS_GLOBALCLASS, edit.cbWndExtra, edit.hCursor, edit.hbrBackground},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WNDCLASSA wc;
    ASSERT_TRUE(::GetClassInfoA(MoxGetInstanceHandle(), c.name, &wc));
    EXPECT_EQ(c.proc, wc.lpfnWndProc);
    EXPECT_EQ(c.style, wc.style);
    EXPECT_EQ(c.extra, wc.cbWndExtra);
    EXPECT_EQ(0, wc.cbClsExtra);
    EXPECT_EQ(MoxGetInstanceHandle(), wc.hInstance);
    EXPECT_EQ(nullptr, wc.hIcon);
    EXPECT_EQ(c.cursor, wc.hCursor);
    EXPECT_EQ(c.background, wc.hbrBackground);
    EXPECT_EQ(nullptr, wc.lpszMenuName);
    // A window of this program's own module can make one.
    HWND hWnd = ::CreateWindowExA(0, c.name, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    EXPECT_TRUE(hWnd);
    ::DestroyWindow(hWnd);
  }
}

}  // namespace
