// The dialog base: help table, context menu, help through the WinHelp seam and
// the modal-child chain, with real dialogs on the display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moxcmn.h"
#include "ui_test_ids.h"
#include "window/ui_script.h"

namespace {

const DWORD kEditHelp = 0x90002, kOkHelp = 0x90004, kFieldHelp = 0x90010;

// A row holds dialog ID, control ID and help ID. The row of zeros ends the table, since
// LoadHelpTable is passed no length. IDOK is listed under the page although the button itself
// belongs to the sheet.
_tagMOXHELPSTRUCT g_table[] = {
    {IDD_MOX, IDC_EDIT, kEditHelp},
    {IDD_MOX, IDC_BUTTON, 0x90003},
    {IDD_MOX_PAGE, IDOK, kOkHelp},
    {IDD_MOX_PAGE, IDC_PAGE_FIELD, kFieldHelp},
    {0, 0, 0},
};

struct HelpCall {
  HWND hWnd;
  std::string file;
  UINT command;
  std::vector<DWORD> block;  // the four values of a HELP_WM_HELP request
  ULONG_PTR data;
};
std::vector<HelpCall> g_calls;

// Installed with AfxSetWinHelpProc, so a help request ends in g_calls and no help viewer starts.
// It returns TRUE, so the caller takes the request as successful.
BOOL WINAPI RecordHelp(HWND hWnd, LPCSTR file, UINT command, ULONG_PTR data) {
  // A std::string must not be built from a null pointer, so a missing file name is recorded as an
  // empty one.
  HelpCall call = {hWnd, file ? file : "", command, {}, data};
  if (command == HELP_WM_HELP) {
    // For HELP_WM_HELP the data is a pointer to pairs of control ID and help ID, closed by zeros.
    // The values are copied because the array belongs to the caller and may be gone when the test
    // looks. For other commands data is kept as a plain number and not followed.
    const DWORD* block = reinterpret_cast<const DWORD*>(data);
    call.block.assign(block, block + 4);
  }
  g_calls.push_back(call);
  return TRUE;
}

// Records the menus it is asked to show instead of tracking them.
struct MenuItem {
  UINT id;  // 0 for a separator
  std::string text;
  bool grayed;
  bool operator==(const MenuItem& o) const { return id == o.id && text == o.text && grayed == o.grayed; }
};
// Lets a failed comparison of two menus print readable items instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const MenuItem& m) {
  return os << "{" << m.id << " " << m.text << (m.grayed ? " grayed" : "") << "}";
}

// Tracking a real popup menu would block in its own message loop until the user chose something.
// This override copies what would have been shown and returns at once, so a test can send a
// request and check the menu on the next line.
class CCapturingDialog : public MoxDialog {
 public:
  CCapturingDialog(UINT nID, MoxHelp* pHelp, CWnd* pParent = nullptr) : MoxDialog(nID, pHelp, pParent) {}
  std::vector<MenuItem> items;
  HWND control = nullptr;
  CPoint point;
  int shown = 0;
  // Gives the tests the control ID that the base class noted for its last menu or help request.
  int HelpControl() const { return m_nHelpControlID; }

  void ShowContextMenu(CMenu& menu, const CWnd* pControl, CPoint pt) override {
    ++shown;
    items.clear();
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      UINT state = menu.GetMenuState(i, MF_BYPOSITION);
      CString text;
      menu.GetMenuString(i, text, MF_BYPOSITION);
      // A separator is stored with ID 0 and as not grayed whatever its state bits say, so the
      // expected tables can write it as {0, "", false}.
      const bool separator = (state & MF_SEPARATOR) != 0;
      items.push_back({separator ? 0 : menu.GetMenuItemID(i), static_cast<LPCSTR>(text),
                       !separator && (state & MF_GRAYED) != 0});
    }
    // The handle is kept rather than the CWnd pointer, which may be one of MFC's temporary
    // objects.
    control = pControl->m_hWnd;
    point = pt;
  }
};

// A dialog with a WM_CONTEXTMENU handler of its own in its message map.
class CMappedDialog : public CCapturingDialog {
 public:
  CMappedDialog(UINT nID, MoxHelp* pHelp) : CCapturingDialog(nID, pHelp) {}
  int mapped = 0;
  std::vector<std::pair<UINT, LPARAM>> sysCommands;
  // The base handler is not called, so a message that arrives here raises mapped and leaves shown
  // alone. The tests use the two counters to tell which way a request went.
  void OnContextMenu(CWnd*, CPoint) { ++mapped; }
  // Swallows the command as well: passing SC_CONTEXTHELP on would put the dialog into its real
  // help mode and wait for a click.
  void OnSysCommand(UINT nID, LPARAM lParam) { sysCommands.push_back({nID, lParam}); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMappedDialog, CCapturingDialog)
  ON_WM_CONTEXTMENU()
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

// Edit messages that reach a window whose procedure the test has replaced.
std::vector<UINT> g_editMessages;
WNDPROC g_controlProc = nullptr;
// Edit commands are noted and still passed on, so the control behaves as usual. One saved
// procedure is enough because the test replaces one window's procedure at a time.
LRESULT CALLBACK RecordEditMessages(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == EM_UNDO || msg == WM_CUT || msg == WM_COPY || msg == WM_PASTE || msg == WM_CLEAR)
    g_editMessages.push_back(msg);
  return CallWindowProcA(g_controlProc, hWnd, msg, wParam, lParam);
}

// The label of IDD_MOX, whose template ID is -1.
HWND LabelOf(HWND hDialog) {
  // An ID of -1 cannot tell labels apart, so the direct children are walked in Z order and the
  // first Static wins. Group boxes are of class Button and do not get in the way.
  for (HWND h = ::GetWindow(hDialog, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (uitest::ClassOf(h) == "Static") return h;
  return nullptr;
}

// The point in the client coordinates of hTo of the centre of window hOf.
LPARAM CentreIn(HWND hTo, HWND hOf) {
  CRect r;
  ::GetWindowRect(hOf, &r);
  // The way leads through screen coordinates. If hOf covers 100 to 140 across and 50 to 70 down,
  // its centre is (120, 60); with the client origin of hTo at (90, 40) the result packs (30, 20).
  CPoint p = r.CenterPoint();
  ::ScreenToClient(hTo, &p);
  return MAKELPARAM(p.x, p.y);
}

class MoxDialogTest : public ::testing::Test {
 protected:
  MoxHelp help;
  CWinApp app{"mox tests"};
  CWnd mainWnd;
  AFX_WINHELP_PROC before = nullptr;

  void SetUp() override {
    help.LoadHelpTable(g_table);
    help.SetHelpFile("console.hlp");
    // The window is never shown. It exists because a dialog takes WM_HELP only while the
    // application has a main window.
    ASSERT_TRUE(mainWnd.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    app.m_pMainWnd = &mainWnd;
    // The record is global and would otherwise carry calls over from the previous test.
    g_calls.clear();
    before = AfxSetWinHelpProc(&RecordHelp);
  }
  void TearDown() override {
    AfxSetWinHelpProc(before);
    // MFC posts WM_QUIT when the application's main window is destroyed. Clearing the pointer
    // first keeps that message out of the next test's loop.
    app.m_pMainWnd = nullptr;
    mainWnd.DestroyWindow();
    // Temporary CWnd objects are normally freed in idle time; they are dropped here so that none
    // outlives its window into the next test.
    CWnd::DeleteTempMap();
  }
};

TEST_F(MoxDialogTest, TheHelpTableIsCopiedAndLookedUpByDialogAndControl) {
  CCapturingDialog dlg(IDD_MOX, &help);
  _tagMOXHELPSTRUCT table[] = {{IDD_MOX, IDC_EDIT, 7}, {IDD_MOX, IDC_EDIT, 8}, {0, 0, 0}};
  MoxHelp own;
  EXPECT_EQ(0u, own.GetDialogContextHelpID(&dlg, IDC_EDIT));  // a new table holds only the end entry
  own.LoadHelpTable(table);
  table[0].dwHelpID = 99;  // the caller's array is not kept
  EXPECT_EQ(7u, own.GetDialogContextHelpID(&dlg, IDC_EDIT));  // the first match wins
  EXPECT_EQ(0u, own.GetDialogContextHelpID(&dlg, IDC_BUTTON));
  // The dialog's ID is part of the key: the table has IDC_EDIT under IDD_MOX, so the same control
  // ID asked for from IDD_MOX_CHILD finds nothing.
  CCapturingDialog other(IDD_MOX_CHILD, &own);
  EXPECT_EQ(0u, own.GetDialogContextHelpID(&other, IDC_EDIT));
  // Loading replaces the former rows rather than adding to them, so even a table with just the end
  // row wipes out the entry that gave 7. The fixture's help object has its own copy and still
  // answers.
  _tagMOXHELPSTRUCT endOnly[] = {{0, 0, 0}};
  own.LoadHelpTable(endOnly);
  EXPECT_EQ(0u, own.GetDialogContextHelpID(&dlg, IDC_EDIT));
  EXPECT_EQ(kEditHelp, help.GetDialogContextHelpID(&dlg, IDC_EDIT));
  EXPECT_EQ(IDD_MOX, dlg.GetID());
  EXPECT_EQ(&help, dlg.GetHelpContext());
}

TEST_F(MoxDialogTest, TheMenuOffersTheEditCommandsTheControlCanDo) {
  CCapturingDialog dlg(IDD_MOX, &help);
  ASSERT_TRUE(dlg.Create(IDD_MOX));
  dlg.ShowWindow(SW_SHOW);
  EXPECT_TRUE(dlg.GetExStyle() & WS_EX_CONTEXTHELP);
  HWND hEdit = ::GetDlgItem(dlg.m_hWnd, IDC_EDIT);
  ::SetFocus(hEdit);
  // The text is typed rather than set, because WM_SETTEXT resets an edit control's undo state and
  // the menu is expected to offer Undo.
  uitest::PostText(hEdit, "hello");
  uitest::PumpPending();
  ::SendMessageA(hEdit, EM_SETSEL, 0, 2);
  // The combo box's state is its edit field's: typed text that can be undone, a selection.
  HWND hComboEdit = ::FindWindowExA(::GetDlgItem(dlg.m_hWnd, IDC_EDIT_COMBO), nullptr, "Edit", nullptr);
  ASSERT_NE(nullptr, hComboEdit);
  ::SetFocus(hComboEdit);
  uitest::PostText(hComboEdit, "typed");
  uitest::PumpPending();
  ::SendDlgItemMessageA(dlg.m_hWnd, IDC_EDIT_COMBO, CB_SETEDITSEL, 0, MAKELPARAM(1, 3));
  ASSERT_TRUE(OpenClipboard(mainWnd.m_hWnd));
  EmptyClipboard();
  // Four bytes hold "abc" and its terminator. Text on the clipboard is what lets the menu offer
  // Paste.
  HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 4);
  strcpy(static_cast<char*>(GlobalLock(text)), "abc");
  GlobalUnlock(text);
  // From here on the system owns the block, so the test must not free it.
  SetClipboardData(CF_TEXT, text);
  CloseClipboard();

  // Builds the expected edit part of the menu. An item is grayed when its own condition is false
  // or the control is disabled. edits(false, false, true, true) therefore grays Paste too,
  // although there is text to paste.
  auto edits = [](bool undo, bool sel, bool paste, bool disabled) {
    return std::vector<MenuItem>{{57643, "&Undo", disabled || !undo}, {0, "", false},
                                 {57635, "Cu&t", disabled || !sel},   {57634, "&Copy", disabled || !sel},
                                 {57637, "&Paste", disabled || !paste}, {57632, "C&lear", disabled || !sel},
                                 {0, "", false}};
  };
  const std::vector<MenuItem> helpItems = {{32802, "&What's This?", false}, {57666, "&Help Topics", false}};
  auto with = [&](std::vector<MenuItem> v) {
    v.insert(v.end(), helpItems.begin(), helpItems.end());
    return v;
  };
  struct Case {
    int nID;
    std::vector<MenuItem> expected;
  } cases[] = {
      {IDC_EDIT, with(edits(true, true, true, false))},
      {IDC_EDIT_DISABLED, with(edits(false, false, true, true))},
      {IDC_LIST_COMBO, helpItems},
      {IDC_EDIT_COMBO, with(edits(true, true, true, false))},
      {IDC_BUTTON, helpItems},
  };
  for (Case& c : cases) {
    HWND hCtl = ::GetDlgItem(dlg.m_hWnd, c.nID);
    dlg.shown = 0;
    // A position of (-1, -1) is how WM_CONTEXTMENU reports a request from the keyboard. The menu
    // then depends on the control in wParam and not on a point.
    dlg.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hCtl), MAKELPARAM(-1, -1));
    EXPECT_EQ(1, dlg.shown) << c.nID;
    EXPECT_EQ(c.expected, dlg.items) << c.nID;
    EXPECT_EQ(hCtl, dlg.control);
    EXPECT_EQ(c.nID, dlg.HelpControl());
  }
  dlg.DestroyWindow();
}

TEST_F(MoxDialogTest, ShiftF10AndRightClicksPlaceTheMenuAndSkipEmptyPlaces) {
  CCapturingDialog dlg(IDD_MOX, &help);
  ASSERT_TRUE(dlg.Create(IDD_MOX));
  dlg.ShowWindow(SW_SHOW);
  HWND hButton = ::GetDlgItem(dlg.m_hWnd, IDC_BUTTON);
  ::SetFocus(hButton);
  {
    // The inner block limits Shift to this one message; the right clicks further down are to be
    // handled without it.
    uitest::KeysDown shift({VK_SHIFT});
    // The message is built by hand and given straight to PreTranslateMessage, so the test can
    // check the return value that a message loop would act on.
    MSG msg = {hButton, WM_SYSKEYDOWN, VK_F10, 1, 0, {0, 0}};
    EXPECT_TRUE(dlg.PreTranslateMessage(&msg));
  }
  CRect client;
  ::GetClientRect(hButton, &client);
  // A client area of 75 by 23 gives (37, 11), which is then turned into screen coordinates, the
  // form in which ShowContextMenu gets its point.
  CPoint centre(client.Width() / 2, client.Height() / 2);
  ::ClientToScreen(hButton, &centre);
  EXPECT_EQ(1, dlg.shown);
  EXPECT_EQ(hButton, dlg.control);
  EXPECT_EQ(centre, dlg.point);

  // A right click on a control in a group box: the control gets the focus and the menu.
  HWND hCheck = ::GetDlgItem(dlg.m_hWnd, IDC_IN_GROUP);
  MSG click = {hCheck, WM_RBUTTONUP, 0, MAKELPARAM(3, 3), 0, {0, 0}};
  EXPECT_TRUE(dlg.PreTranslateMessage(&click));
  EXPECT_EQ(2, dlg.shown);
  EXPECT_EQ(hCheck, dlg.control);
  EXPECT_EQ(hCheck, ::GetFocus());
  // A right click on an empty group box, or on the dialog itself: no menu.
  HWND hEmpty = ::GetDlgItem(dlg.m_hWnd, IDC_EMPTY_GROUP);
  MSG onGroup = {hEmpty, WM_RBUTTONUP, 0, MAKELPARAM(40, 40), 0, {0, 0}};
  // TRUE with an unchanged count: a click on an empty place of the dialog is used up without a
  // menu, not left for default handling.
  EXPECT_TRUE(dlg.PreTranslateMessage(&onGroup));
  MSG onDialog = {dlg.m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(2, 2), 0, {0, 0}};
  EXPECT_TRUE(dlg.PreTranslateMessage(&onDialog));
  EXPECT_EQ(2, dlg.shown);

  // A control of a plain dialog is not handled as one of a MoxDialog.
  CDialog plain(IDD_MOX);
  ASSERT_TRUE(plain.Create(IDD_MOX));
  MSG foreign = {::GetDlgItem(plain.m_hWnd, IDC_BUTTON), WM_RBUTTONUP, 0, MAKELPARAM(3, 3), 0, {0, 0}};
  // FALSE leaves the click to normal processing. The dialog must not claim messages of windows
  // that belong to no MoxDialog, even when it is asked about them.
  EXPECT_FALSE(dlg.PreTranslateMessage(&foreign));
  EXPECT_EQ(2, dlg.shown);
  plain.DestroyWindow();
  dlg.DestroyWindow();
}

TEST_F(MoxDialogTest, ARightClickOpensTheMenuOfTheMoxDialogThatHoldsThePoint) {
  CMappedDialog dlg(IDD_MOX, &help);
  CCapturingDialog other(IDD_MOX, &help);
  CDialog plain(IDD_MOX);
  ASSERT_TRUE(dlg.Create(IDD_MOX));
  ASSERT_TRUE(other.Create(IDD_MOX));
  ASSERT_TRUE(plain.Create(IDD_MOX));
  // The casts give the list one element type, which a braced list in a range loop needs.
  for (CDialog* d : {static_cast<CDialog*>(&dlg), static_cast<CDialog*>(&other), &plain}) d->ShowWindow(SW_SHOW);
  auto item = [](CWnd& d, int nID) { return ::GetDlgItem(d.m_hWnd, nID); };
  // A window of no dialog lying over the dialog's button.
  CRect over;
  ::GetWindowRect(item(dlg, IDC_BUTTON), &over);
  CWnd popup;
  // The popup covers the button exactly. The "window of no dialog" case clicks it and expects no
  // menu, so the button underneath must not be found through the popup.
  ASSERT_TRUE(popup.CreateEx(0, nullptr, "over", WS_POPUP | WS_VISIBLE, over.left, over.top, over.Width(),
                             over.Height(), nullptr, nullptr));

  // Whether a click was taken and whether a menu appeared are separate results. The label's click
  // is taken without a menu, while the clicks on the popup and the plain dialog are not taken at
  // all.
  struct Case {
    const char* what;
    HWND receiver;
    LPARAM position;
    CCapturingDialog* menuOf;  // null: no menu anywhere
    HWND control;
    BOOL handled;
  } cases[] = {
      // A disabled field passes its clicks to the dialog, which finds the field.
      {"disabled field", dlg.m_hWnd, CentreIn(dlg.m_hWnd, item(dlg, IDC_EDIT_DISABLED)), &dlg,
       item(dlg, IDC_EDIT_DISABLED), TRUE},
      {"control of the dialog", item(dlg, IDC_IN_GROUP), MAKELPARAM(3, 3), &dlg, item(dlg, IDC_IN_GROUP), TRUE},
      {"label without an ID", dlg.m_hWnd, CentreIn(dlg.m_hWnd, LabelOf(dlg.m_hWnd)), nullptr, nullptr, TRUE},
      {"another MoxDialog", other.m_hWnd, CentreIn(other.m_hWnd, item(other, IDC_EDIT_DISABLED)), &other,
       item(other, IDC_EDIT_DISABLED), TRUE},
      {"window of no dialog", popup.m_hWnd, MAKELPARAM(3, 3), nullptr, nullptr, FALSE},
      {"plain dialog", plain.m_hWnd, CentreIn(plain.m_hWnd, item(plain, IDC_EDIT_DISABLED)), nullptr, nullptr, FALSE},
  };
  for (Case& c : cases) {
    // Both counters start again, so a menu opened by the wrong dialog shows up as a 1 where 0 is
    // expected.
    dlg.shown = other.shown = 0;
    MSG click = {c.receiver, WM_RBUTTONUP, 0, c.position, 0, {0, 0}};
    // Every click is offered to dlg, including those received by a window of other. The dialog
    // that holds the point must open the menu, not the one whose PreTranslateMessage happens to
    // run.
    EXPECT_EQ(c.handled, dlg.PreTranslateMessage(&click)) << c.what;
    EXPECT_EQ(c.menuOf == &dlg ? 1 : 0, dlg.shown) << c.what;
    EXPECT_EQ(c.menuOf == &other ? 1 : 0, other.shown) << c.what;
    if (c.menuOf) {
      EXPECT_EQ(c.control, c.menuOf->control) << c.what;
      EXPECT_EQ(::GetDlgCtrlID(c.control), c.menuOf->HelpControl()) << c.what;
    }
  }
  // The menu of a right click is the base's own, never the derived map's handler;
  // a WM_CONTEXTMENU of a control is sent on to the dialog and reaches that handler.
  EXPECT_EQ(0, dlg.mapped);
  dlg.shown = 0;
  MSG forwarded = {item(dlg, IDC_EDIT), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(item(dlg, IDC_EDIT)),
                   MAKELPARAM(-1, -1), 0, {0, 0}};
  EXPECT_TRUE(dlg.PreTranslateMessage(&forwarded));
  EXPECT_EQ(1, dlg.mapped);
  EXPECT_EQ(0, dlg.shown);
  // The label from the keyboard: no menu, the last help control is kept.
  const int last = other.HelpControl();
  other.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(LabelOf(other.m_hWnd)), MAKELPARAM(-1, -1));
  EXPECT_EQ(0, other.shown);
  // The value kept is IDC_EDIT_DISABLED, left by the "another MoxDialog" case. The label's ID of
  // -1 must not replace it, or What's This? would lose its control.
  EXPECT_EQ(last, other.HelpControl());
  popup.DestroyWindow();
  plain.DestroyWindow();
  other.DestroyWindow();
  dlg.DestroyWindow();
}

TEST_F(MoxDialogTest, ShiftF1EntersHelpModeAtTheCursorAndShiftF10NeedsAFocus) {
  CMappedDialog dlg(IDD_MOX, &help);
  ASSERT_TRUE(dlg.Create(IDD_MOX));
  dlg.ShowWindow(SW_SHOW);
  HWND hEdit = ::GetDlgItem(dlg.m_hWnd, IDC_EDIT);
  // Shift stays down until the test ends, since both the F1 and the F10 messages need it.
  uitest::KeysDown shift({VK_SHIFT});
  // The last member is the cursor position stored with the message. It must come back packed in
  // the lParam of SC_CONTEXTHELP, so the values are chosen to differ from each other.
  MSG shiftF1 = {hEdit, WM_KEYDOWN, VK_F1, 1, 0, {120, 345}};
  EXPECT_TRUE(dlg.PreTranslateMessage(&shiftF1));
  ASSERT_EQ(1u, dlg.sysCommands.size());
  EXPECT_EQ(static_cast<UINT>(SC_CONTEXTHELP), dlg.sysCommands[0].first);
  EXPECT_EQ(MAKELPARAM(120, 345), dlg.sysCommands[0].second);
  // Shift+F10 with no focus anywhere: taken, and no menu.
  ::SetFocus(nullptr);
  MSG shiftF10 = {dlg.m_hWnd, WM_SYSKEYDOWN, VK_F10, 1, 0, {0, 0}};
  EXPECT_TRUE(dlg.PreTranslateMessage(&shiftF10));
  EXPECT_EQ(0, dlg.mapped);
  EXPECT_EQ(0, dlg.shown);
  ::SetFocus(hEdit);
  EXPECT_TRUE(dlg.PreTranslateMessage(&shiftF10));
  EXPECT_EQ(1, dlg.mapped);  // sent to the dialog as a message
  dlg.DestroyWindow();
}

TEST_F(MoxDialogTest, EditCommandsGoToTheFocusWindow) {
  CCapturingDialog dlg(IDD_MOX, &help);
  ASSERT_TRUE(dlg.Create(IDD_MOX));
  dlg.ShowWindow(SW_SHOW);
  // Undo and the clipboard commands follow different rules. The clipboard commands go to whatever
  // window has the focus, even a button, whereas Undo is not sent to the button. With no focus
  // nothing is sent.
  struct Case {
    int focus;  // 0: no focus anywhere; the messages are watched on IDC_EDIT then
    UINT command;
    UINT expected;  // 0: nothing sent
  } cases[] = {
      {IDC_EDIT, ID_MOX_UNDO, EM_UNDO},       {IDC_EDIT, ID_MOX_CUT, WM_CUT},
      {IDC_EDIT, ID_MOX_COPY, WM_COPY},       {IDC_EDIT, ID_MOX_PASTE, WM_PASTE},
      {IDC_EDIT, ID_MOX_CLEAR, WM_CLEAR},     {IDC_LIST_COMBO, ID_MOX_UNDO, EM_UNDO},
      {IDC_BUTTON, ID_MOX_UNDO, 0},           {IDC_BUTTON, ID_MOX_CUT, WM_CUT},
      {IDC_BUTTON, ID_MOX_PASTE, WM_PASTE},   {0, ID_MOX_CUT, 0},
      {0, ID_MOX_UNDO, 0},
  };
  for (Case& c : cases) {
    HWND hWatched = ::GetDlgItem(dlg.m_hWnd, c.focus ? c.focus : IDC_EDIT);
    // The procedure is replaced for the length of one case and restored before the checks, so
    // g_controlProc belongs to the window being watched.
    g_controlProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWatched, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordEditMessages)));
    ::SetFocus(c.focus ? hWatched : nullptr);
    g_editMessages.clear();
    // The command ID alone, with a zero high word and lParam, is the form in which a menu choice
    // arrives.
    dlg.SendMessage(WM_COMMAND, c.command);
    ::SetWindowLongPtrA(hWatched, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_controlProc));
    EXPECT_EQ(c.expected ? std::vector<UINT>{c.expected} : std::vector<UINT>{}, g_editMessages)
        << c.focus << " / " << c.command;
  }
  dlg.DestroyWindow();
}

TEST_F(MoxDialogTest, HelpRequestsReachTheSeamWithTheirCommandAndData) {
  CCapturingDialog dlg(IDD_MOX, &help);
  ASSERT_TRUE(dlg.Create(IDD_MOX));
  HWND hEdit = ::GetDlgItem(dlg.m_hWnd, IDC_EDIT);
  // The context ID of 0 makes the dialog look the control up in the help table, which gives
  // kEditHelp.
  HELPINFO info = {sizeof info, HELPINFO_WINDOW, IDC_EDIT, hEdit, 0, {0, 0}};
  EXPECT_EQ(1, dlg.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)));
  ASSERT_EQ(1u, g_calls.size());
  EXPECT_EQ(hEdit, g_calls[0].hWnd);
  EXPECT_EQ("console.hlp", g_calls[0].file);
  EXPECT_EQ(static_cast<UINT>(HELP_WM_HELP), g_calls[0].command);
  EXPECT_EQ((std::vector<DWORD>{IDC_EDIT, kEditHelp, 0, 0}), g_calls[0].block);
  EXPECT_EQ(kEditHelp, dlg.m_nIDHelp);

  // What's This? for the control of the last request, and Help Topics.
  dlg.SendMessage(WM_COMMAND, ID_MOX_WHATS_THIS);
  dlg.SendMessage(WM_COMMAND, ID_MOX_HELP_TOPICS);
  ASSERT_EQ(3u, g_calls.size());
  EXPECT_EQ(hEdit, g_calls[1].hWnd);
  EXPECT_EQ((std::vector<DWORD>{IDC_EDIT, kEditHelp, 0, 0}), g_calls[1].block);
  EXPECT_EQ(dlg.m_hWnd, g_calls[2].hWnd);
  EXPECT_EQ(static_cast<UINT>(HELP_FINDER), g_calls[2].command);

  // A control without help shows nothing; without a main window, or with a
  // modifier down, the request is not taken.
  HWND hCombo = ::GetDlgItem(dlg.m_hWnd, IDC_EDIT_COMBO);
  HELPINFO none = {sizeof none, HELPINFO_WINDOW, IDC_EDIT_COMBO, hCombo, 0, {0, 0}};
  dlg.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&none));
  // Each modifier is tried alone with a request that succeeded above, so the key is the sole
  // reason for the 0.
  for (BYTE key : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
    uitest::KeysDown down({key});
    EXPECT_EQ(0, dlg.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info))) << int(key);
  }
  EXPECT_EQ(3u, g_calls.size());
  // A context ID in the request wins over the table; a request without an item
  // reuses the last pair.
  HELPINFO given = {sizeof given, HELPINFO_WINDOW, IDC_EDIT_COMBO, hCombo, 0x4242, {0, 0}};
  EXPECT_EQ(1, dlg.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&given)));
  // The null item handle decides here, not the IDC_EDIT beside it. The dialog falls back on the
  // combo box and 0x4242 from the request before, so both new calls carry the same block.
  HELPINFO noItem = {sizeof noItem, HELPINFO_WINDOW, IDC_EDIT, nullptr, 0, {0, 0}};
  EXPECT_EQ(1, dlg.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&noItem)));
  ASSERT_EQ(5u, g_calls.size());
  for (size_t i : {3u, 4u}) {
    EXPECT_EQ(hCombo, g_calls[i].hWnd);
    EXPECT_EQ((std::vector<DWORD>{IDC_EDIT_COMBO, 0x4242, 0, 0}), g_calls[i].block);
  }
  // Drops the two calls just checked, so the counts below go on from 3.
  g_calls.resize(3);
  app.m_pMainWnd = nullptr;
  EXPECT_EQ(0, dlg.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(3u, g_calls.size());

  // This direct call reaches the seam although the main window is still null; that condition
  // belongs to WM_HELP. Its data is the help ID itself and not a pointer.
  help.ShowContextHelp(&dlg, 0x1234);
  ASSERT_EQ(4u, g_calls.size());
  EXPECT_EQ(static_cast<UINT>(HELP_CONTEXTPOPUP), g_calls[3].command);
  EXPECT_EQ(0x1234u, g_calls[3].data);

  CCapturingDialog helpless(IDD_MOX, nullptr);
  ASSERT_TRUE(helpless.Create(IDD_MOX));
  helpless.SendMessage(WM_COMMAND, ID_MOX_HELP_TOPICS);
  // Without a help object a request is not taken and leaves the last pair alone.
  app.m_pMainWnd = &mainWnd;
  // The menu request notes IDC_BUTTON even without a help object. This gives the following WM_HELP
  // for the edit field a known value that it must leave unchanged.
  helpless.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(::GetDlgItem(helpless.m_hWnd, IDC_BUTTON)),
                       MAKELPARAM(-1, -1));
  ASSERT_EQ(IDC_BUTTON, helpless.HelpControl());
  const UINT helpID = helpless.m_nIDHelp;
  // A context ID of 5 would make this request valid without a table, so the missing help object is
  // what turns it down.
  HELPINFO onEdit = {sizeof onEdit, HELPINFO_WINDOW, IDC_EDIT, ::GetDlgItem(helpless.m_hWnd, IDC_EDIT), 5, {0, 0}};
  EXPECT_EQ(0, helpless.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&onEdit)));
  EXPECT_EQ(IDC_BUTTON, helpless.HelpControl());
  EXPECT_EQ(helpID, helpless.m_nIDHelp);
  helpless.SendMessage(WM_COMMAND, ID_MOX_WHATS_THIS);
  // Still 4 after Help Topics, WM_HELP and What's This? on the dialog without a help object: none
  // of the three got through.
  EXPECT_EQ(4u, g_calls.size());
  helpless.DestroyWindow();
  dlg.DestroyWindow();
}

TEST_F(MoxDialogTest, PageHelpForTheSheetsOkButtonIsShownBesideIt) {
  MoxPropertyPage page(&help, IDD_MOX_PAGE, 0);
  EXPECT_EQ(IDD_MOX_PAGE, page.GetID());
  // A page made from a named template has no number to give, so its ID is 0.
  EXPECT_EQ(0, MoxPropertyPage(&help, "NAMED", 0).GetID());
  CPropertySheet sheet("Sheet");
  sheet.AddPage(&page);
  uitest::Script script;
  // DoModal blocks, so the requests and their checks run as a step inside the sheet's loop, where
  // both the sheet's and the page's windows exist.
  script.Then([&] {
    // The page has no OK button of its own. The help ID comes from the row under the page's ID,
    // while the window passed on is the button of the sheet.
    help.ShowPropertyPageContextHelp(&page, IDOK, 0);
    help.ShowPropertyPageContextHelp(&page, IDC_PAGE_FIELD, 0);
    help.ShowPropertyPageContextHelp(&page, IDCANCEL, 0);  // not in the table: nothing
    ASSERT_EQ(2u, g_calls.size());
    EXPECT_EQ(::GetDlgItem(sheet.m_hWnd, IDOK), g_calls[0].hWnd);
    EXPECT_EQ((std::vector<DWORD>{IDOK, kOkHelp, 0, 0}), g_calls[0].block);
    EXPECT_EQ(::GetDlgItem(page.m_hWnd, IDC_PAGE_FIELD), g_calls[1].hWnd);
    EXPECT_EQ((std::vector<DWORD>{IDC_PAGE_FIELD, kFieldHelp, 0, 0}), g_calls[1].block);
    sheet.EndDialog(IDCANCEL);
  });
  script.Start();
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  EXPECT_TRUE(script.Finished());
}

TEST_F(MoxDialogTest, DismissClosesTheMessageBoxThenTheChildThenTheDialog) {
  CCapturingDialog outer(IDD_MOX, &help);
  CCapturingDialog child(IDD_MOX_CHILD, &help, &outer);
  INT_PTR childResult = 0;
  // The values start at -1 so that a step that never ran cannot pass for one that returned 0 or 1.
  int boxResult = -1, dismissed = -1, unfound = -1;
  uitest::Script script;
  script
      .ThenModal([&] {
        // The outer dialog must know its child before DoModal blocks, since dismiss follows this
        // link from the outside in.
        outer.setModalChild(&child);
        childResult = child.DoModal();
      })
      .Then([&] {
        child.setModalChild(MOX_MESSAGEBOX_CHILD);  // no message box is open yet
        // A noted message box that cannot be found yields 0 and closes nothing. The script relies
        // on this, as the next step still needs both dialogs open.
        unfound = outer.dismiss();
      })
      .ThenModal([&] { boxResult = ::MessageBoxA(child.m_hWnd, "Question", "Box", MB_OKCANCEL); })
      .Then([&] { dismissed = outer.dismiss(); });
  script.Start();
  // One dismiss call from inside the message box's loop lets three nested modal loops return, the
  // innermost first.
  EXPECT_EQ(IDCANCEL, outer.DoModal());
  EXPECT_EQ(0, unfound);
  EXPECT_EQ(1, dismissed);
  // A button would have given IDOK or IDCANCEL; 0 shows that the box ended without a choice.
  EXPECT_EQ(0, boxResult);
  EXPECT_EQ(IDCANCEL, childResult);
  // The links are cleared once the children have gone, so a later dismiss cannot follow a pointer
  // to a closed dialog.
  EXPECT_EQ(nullptr, outer.getModalChild());
  EXPECT_EQ(nullptr, child.getModalChild());
}

}  // namespace
