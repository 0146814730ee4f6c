// Windows, message maps and handle maps, with real windows on the display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/framework.h"
#include "window/ui_script.h"

namespace {

// Checks CWnd against real windows: how messages find their handlers, how objects and handles are
// tied together and parted, and how styles, window classes and mnemonics behave. The recording
// classes append a line to calls for each handler that runs, and the tests compare that list with
// what a message should cause. Both kinds of handle map matter throughout: permanent entries for
// objects that own a window, temporary ones for wrappers made on demand, which the fixture drops
// after each test.
const UINT kIdBaseOnly = 500;
const UINT kIdOverridden = 501;
const UINT kIdChild = 502;
const UINT kIdRange = 510;
const UINT kCustomMessage = WM_APP + 5;
// The system assigns this number at run time, so it is no compile-time constant like
// kCustomMessage and has its own kind of map entry, ON_REGISTERED_MESSAGE.
const UINT g_registered = RegisterWindowMessageA("FrameworkWindowTest.Registered");

// A base window class with a few handlers, and a derived one that adds and
// overrides entries; both record the calls they see.
class CRecordingWnd : public CWnd {
 public:
  std::vector<std::string> calls;

 protected:
  void OnBaseOnly() { calls.push_back("base:command"); }
  void OnOverridden() { calls.push_back("base:overridden"); }
  void OnSize(UINT nType, int cx, int cy) {
    calls.push_back("base:size " + std::to_string(nType) + " " + std::to_string(cx) + "x" + std::to_string(cy));
    // Recording does not replace the normal handling: the message still goes on to CWnd.
    CWnd::OnSize(nType, cx, cy);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecordingWnd, CWnd)
  ON_COMMAND(kIdBaseOnly, OnBaseOnly)
  ON_COMMAND(kIdOverridden, OnOverridden)
  ON_WM_SIZE()
END_MESSAGE_MAP()

class CDerivedWnd : public CRecordingWnd {
 protected:
  int OnCreate(LPCREATESTRUCT cs) {
    // lpszName is appended as a C string, so a CDerivedWnd must be created with a title, never
    // with null.
    calls.push_back(std::string("derived:create ") + cs->lpszName);
    // The base result decides whether creation goes on; -1 from WM_CREATE would make the window
    // fail.
    return CRecordingWnd::OnCreate(cs);
  }
  // Not virtual: it wins over the base function of the same name only because the derived map has
  // its own entry for kIdOverridden and is searched first.
  void OnOverridden() { calls.push_back("derived:overridden"); }
  void OnChildClicked() { calls.push_back("derived:clicked"); }
  void OnChildKillFocus() { calls.push_back("derived:killfocus"); }
  void OnRange(UINT nID) { calls.push_back("derived:range " + std::to_string(nID)); }
  // The value stored through pResult becomes the result of SendMessage for WM_NOTIFY, which is how
  // the test gets 1234 back.
  void OnChildNotify(NMHDR* pNMHDR, LRESULT* pResult) {
    calls.push_back("derived:notify " + std::to_string(static_cast<int>(pNMHDR->code)));
    *pResult = 1234;
  }
  LRESULT OnCustom(WPARAM wParam, LPARAM lParam) {
    calls.push_back("derived:custom");
    return static_cast<LRESULT>(wParam + lParam);
  }
  LRESULT OnRegistered(WPARAM wParam, LPARAM) {
    calls.push_back("derived:registered");
    return static_cast<LRESULT>(wParam * 2);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedWnd, CRecordingWnd)
  ON_WM_CREATE()
  ON_COMMAND(kIdOverridden, OnOverridden)
  ON_BN_CLICKED(kIdChild, OnChildClicked)
  ON_EN_KILLFOCUS(kIdChild, OnChildKillFocus)
  ON_COMMAND_RANGE(kIdRange, kIdRange + 4, OnRange)
  ON_NOTIFY(NM_CLICK, kIdChild, OnChildNotify)
  ON_MESSAGE(kCustomMessage, OnCustom)
  ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
END_MESSAGE_MAP()

class WindowTest : public ::testing::Test {
 protected:
  // Wrappers left by one test would otherwise still be counted by AfxGetTempWndCount in the next.
  void TearDown() override { CWnd::DeleteTempMap(); }
};

TEST_F(WindowTest, MessageMapDispatchesToTheRightHandlerAndChainsToTheBase) {
  CDerivedWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "dispatch", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr));
  HWND hChild = CreateWindowExA(0, "BUTTON", "b", WS_CHILD, 0, 0, 10, 10, wnd.m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kIdChild)), nullptr, nullptr);
  // Creating the window has already recorded calls, such as the one from OnCreate.
  wnd.calls.clear();

  NMHDR nm = {hChild, kIdChild, static_cast<UINT>(NM_CLICK)};
  NMHDR otherCode = {hChild, kIdChild, static_cast<UINT>(NM_DBLCLK)};
  // Each row sends one message and names its result and the one handler expected. The range covers
  // 510 to 514, so 513 is handled and 515 is not. The custom message returns 40 + 2 and the
  // registered one 21 * 2, both 42. EN_CHANGE and NM_DBLCLK come from a known child but have no
  // entry, so the code has to match as well as the ID.
  struct Case {
    UINT msg;
    WPARAM w;
    LPARAM l;
    LRESULT result;
    const char* call;  // null: no handler, the default procedure answers
  } cases[] = {
      {WM_COMMAND, kIdBaseOnly, 0, 0, "base:command"},
      {WM_COMMAND, kIdOverridden, 0, 0, "derived:overridden"},
      {WM_COMMAND, MAKEWPARAM(kIdChild, BN_CLICKED), reinterpret_cast<LPARAM>(hChild), 0, "derived:clicked"},
      {WM_COMMAND, MAKEWPARAM(kIdChild, EN_KILLFOCUS), reinterpret_cast<LPARAM>(hChild), 0, "derived:killfocus"},
      {WM_COMMAND, MAKEWPARAM(kIdChild, EN_CHANGE), reinterpret_cast<LPARAM>(hChild), 0, nullptr},
      {WM_COMMAND, kIdRange + 3, 0, 0, "derived:range 513"},
      {WM_COMMAND, kIdRange + 5, 0, 0, nullptr},
      {WM_NOTIFY, kIdChild, reinterpret_cast<LPARAM>(&nm), 1234, "derived:notify -2"},
      {WM_NOTIFY, kIdChild, reinterpret_cast<LPARAM>(&otherCode), 0, nullptr},
      {kCustomMessage, 40, 2, 42, "derived:custom"},
      {g_registered, 21, 0, 42, "derived:registered"},
      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(33, 22), 0, "base:size 0 33x22"},
      {WM_GETTEXTLENGTH, 0, 0, 8, nullptr},  // "dispatch": the default procedure
  };
  for (const Case& c : cases) {
    wnd.calls.clear();
    EXPECT_EQ(c.result, ::SendMessageA(wnd.m_hWnd, c.msg, c.w, c.l)) << "message " << c.msg << " w " << c.w;
    // Comparing whole lists also catches a message that runs two handlers, or one that runs any
    // where none is expected.
    std::vector<std::string> expected;
    if (c.call) expected.push_back(c.call);
    EXPECT_EQ(expected, wnd.calls) << "message " << c.msg << " w " << c.w;
  }
  EXPECT_TRUE(wnd.DestroyWindow());
  EXPECT_EQ(nullptr, wnd.m_hWnd);
}

TEST_F(WindowTest, CreationRunsTheMapFromTheFirstMessageAndDestructionDetaches) {
  CDerivedWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "first", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  ASSERT_FALSE(wnd.calls.empty());
  EXPECT_EQ("derived:create first", wnd.calls.front());
  // Kept in a local because m_hWnd is null once the window has gone, and the map is still to be
  // asked about this handle.
  HWND h = wnd.m_hWnd;
  EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(h));
  EXPECT_EQ(&wnd, CWnd::FromHandle(h));
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(&AfxWndProc), GetWindowLongPtrA(h, GWLP_WNDPROC));
  // A window destroyed behind the object's back leaves the map at its last message.
  ::DestroyWindow(h);
  EXPECT_EQ(nullptr, wnd.m_hWnd);
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
}

// A window that deletes itself after its last message, as heap objects do.
class CSelfDeletingWnd : public CWnd {
 public:
  explicit CSelfDeletingWnd(bool* pDeleted) : m_pDeleted(pDeleted) {}
  ~CSelfDeletingWnd() override { *m_pDeleted = true; }

 protected:
  // No member may be touched after this, and the object must come from new; a CSelfDeletingWnd on
  // the stack would be deleted wrongly.
  void PostNcDestroy() override { delete this; }

 private:
  bool* m_pDeleted;
};

TEST_F(WindowTest, PostNcDestroyRunsLastAndMayDeleteTheObject) {
  bool deleted = false;
  CSelfDeletingWnd* pWnd = new CSelfDeletingWnd(&deleted);
  ASSERT_TRUE(pWnd->CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  // pWnd dangles once DestroyWindow returns, so the later checks use this copy and the deleted
  // flag, which lives in the test.
  HWND h = pWnd->m_hWnd;
  EXPECT_TRUE(pWnd->DestroyWindow());
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
}

TEST_F(WindowTest, TemporaryWrappersAreSharedAndDroppedTogether) {
  HWND hWnd = CreateWindowExA(0, "STATIC", "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The count is compared with a starting value, so two FromHandle calls for one window must add
  // exactly one wrapper.
  const int before = AfxGetTempWndCount();
  CWnd* pTemp = CWnd::FromHandle(hWnd);
  ASSERT_NE(nullptr, pTemp);
  EXPECT_EQ(hWnd, pTemp->m_hWnd);
  EXPECT_EQ(pTemp, CWnd::FromHandle(hWnd));
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
  EXPECT_EQ(before + 1, AfxGetTempWndCount());
  EXPECT_EQ(nullptr, CWnd::FromHandle(nullptr));
  CWnd::DeleteTempMap();
  EXPECT_EQ(0, AfxGetTempWndCount());
  EXPECT_TRUE(IsWindow(hWnd));  // dropping a wrapper leaves the window alone

  // Attaching makes the object permanent and drops a wrapper of the same handle.
  CWnd::FromHandle(hWnd);
  CWnd owner;
  ASSERT_TRUE(owner.Attach(hWnd));
  EXPECT_EQ(0, AfxGetTempWndCount());
  EXPECT_EQ(&owner, CWnd::FromHandle(hWnd));
  // Detach gives the handle back without destroying the window, which is why the test destroys it
  // itself.
  EXPECT_EQ(hWnd, owner.Detach());
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
  DestroyWindow(hWnd);
}

TEST_F(WindowTest, GetSafeHwndOfANullPointerIsNull) {
  CWnd* none = nullptr;
  EXPECT_EQ(nullptr, none->GetSafeHwnd());
  CWnd empty;
  EXPECT_EQ(nullptr, empty.GetSafeHwnd());
}

// Takes WM_CHAR of one letter and lets the edit control have the rest.
class CNoXEdit : public CWnd {
 protected:
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // An 'x' is simply not passed on. For other letters CWnd::OnChar reaches the edit control's
    // own procedure, which inserts them.
    if (nChar != 'x') CWnd::OnChar(nChar, nRepCnt, nFlags);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNoXEdit, CWnd)
  ON_WM_CHAR()
END_MESSAGE_MAP()

TEST_F(WindowTest, SubclassedControlFiltersThroughTheMapAndGetsItsProcedureBack) {
  HWND hParent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 40, nullptr, nullptr, nullptr, nullptr);
  HWND hEdit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 90, 20, hParent,
                               reinterpret_cast<HMENU>(7), nullptr, nullptr);
  // Read before subclassing, to compare with what UnsubclassWindow puts back.
  const LONG_PTR editProc = GetWindowLongPtrA(hEdit, GWLP_WNDPROC);
  CNoXEdit edit;
  CWnd parent;
  ASSERT_TRUE(parent.Attach(hParent));
  ASSERT_TRUE(edit.SubclassDlgItem(7, &parent));
  EXPECT_FALSE(CNoXEdit().SubclassWindow(hEdit));  // a window has one owner
  // Posted, not sent: the letters reach the control while PumpPending runs. Of "axbx" only "ab"
  // gets through.
  uitest::PostText(hEdit, "axbx");
  uitest::PumpPending();
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(CString("ab"), text);
  EXPECT_EQ(hEdit, edit.UnsubclassWindow());
  EXPECT_EQ(editProc, GetWindowLongPtrA(hEdit, GWLP_WNDPROC));
  // With the filter gone the same letter is accepted, and the text grows from "ab" to "abx".
  uitest::PostText(hEdit, "x");
  uitest::PumpPending();
  parent.GetDlgItemText(7, text);
  EXPECT_EQ(CString("abx"), text);
  parent.DestroyWindow();
}

TEST_F(WindowTest, ParentFrameIsTheNearestFrameAboveTheWindow) {
  // On the heap because a frame deletes itself when its window is destroyed; the two child objects
  // stay on the stack and only lose their handles.
  CFrameWnd* pFrame = new CFrameWnd;
  ASSERT_TRUE(pFrame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
  CWnd child, grandChild;
  ASSERT_TRUE(child.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 50, 50), pFrame, 1));
  ASSERT_TRUE(grandChild.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 10, 10), &child, 2));
  EXPECT_EQ(pFrame, grandChild.GetParentFrame());
  EXPECT_EQ(&child, grandChild.GetParent());
  EXPECT_EQ(pFrame, grandChild.GetTopLevelParent());
  // The search starts above the window, so a frame is not its own parent frame.
  EXPECT_EQ(nullptr, pFrame->GetParentFrame());
  EXPECT_EQ(&grandChild, child.GetDlgItem(2));
  pFrame->DestroyWindow();  // deletes the frame; the children go with their windows
  EXPECT_EQ(nullptr, child.m_hWnd);
  EXPECT_EQ(nullptr, grandChild.m_hWnd);
}

TEST_F(WindowTest, StyleChangesReportWhetherAnythingChanged) {
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_TRUE(wnd.ModifyStyle(0, WS_BORDER));
  // The bit is already set, so nothing changes and the call reports FALSE.
  EXPECT_FALSE(wnd.ModifyStyle(0, WS_BORDER));
  EXPECT_TRUE(wnd.GetStyle() & WS_BORDER);
  EXPECT_TRUE(wnd.ModifyStyleEx(0, WS_EX_CONTEXTHELP, SWP_FRAMECHANGED));
  EXPECT_TRUE(wnd.GetExStyle() & WS_EX_CONTEXTHELP);
  EXPECT_TRUE(wnd.ModifyStyle(WS_BORDER, 0));
  EXPECT_FALSE(wnd.GetStyle() & WS_BORDER);
}

TEST_F(WindowTest, RegisteredClassNamesFollowTheAttributes) {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  // Held as std::string so that the comparisons look at the characters of the names and not at
  // pointers. Windows takes a system colour as a class brush when it is given as the colour index
  // plus one.
  std::string a = AfxRegisterWndClass(CS_HREDRAW, arrow, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  std::string again = AfxRegisterWndClass(CS_HREDRAW, arrow, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  std::string b = AfxRegisterWndClass(CS_VREDRAW, arrow, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  EXPECT_EQ(a, again);
  EXPECT_NE(a, b);
  WNDCLASSA wc;
  ASSERT_TRUE(GetClassInfoA(AfxGetInstanceHandle(), a.c_str(), &wc));
  EXPECT_EQ(static_cast<UINT>(CS_HREDRAW), wc.style);
  EXPECT_EQ(arrow, wc.hCursor);
  EXPECT_EQ(reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), wc.hbrBackground);
}

TEST_F(WindowTest, MnemonicSearchWrapsAndSkipsDoubledAmpersands) {
  HWND hParent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  // The mnemonics are a, c, none and a: "&&" stands for a plain ampersand, so neither "Fish &&"
  // nor "&&Bold" marks the letter after it.
  const char* texts[] = {"&Apply", "Fish && &chips", "&&Bold", "&apple"};
  HWND controls[4];
  for (int i = 0; i < 4; ++i)
    controls[i] = CreateWindowExA(0, "BUTTON", texts[i], WS_CHILD | WS_VISIBLE, 0, i * 20, 50, 20, hParent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(10 + i)), nullptr, nullptr);
  CWnd* parent = CWnd::FromHandle(hParent);
  // The search begins after start, or at the first control when start is null. From control 0, 'a'
  // finds control 3; from control 3, 'A' wraps round to control 0, so case is ignored. 'b' follows
  // a doubled ampersand and 'f' follows none, so both find nothing.
  struct Case {
    HWND start;
    char ch;
    HWND found;
  } cases[] = {
      {nullptr, 'a', controls[0]}, {controls[0], 'a', controls[3]}, {controls[3], 'A', controls[0]},
      {nullptr, 'c', controls[1]}, {nullptr, 'b', nullptr},         {nullptr, 'f', nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.found, parent->FindNextControl(c.start, c.ch)->GetSafeHwnd()) << c.ch;
  DestroyWindow(hParent);
}

}  // namespace
