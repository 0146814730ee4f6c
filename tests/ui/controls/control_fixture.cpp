/*
 * Drives real windows with synthesised input, and pumps messages after each batch so that a test
 * can check the result at once. ParentWindowTest::SetUp comes first, because keys reach only the
 * foreground window; MakeCombo then creates the control and starts recording, and AddItems fills
 * it. Items are inserted and queried through the combo's own messages, while clicks need screen
 * points, which ItemPoint gets by way of Tree(). DropDown() decides where the tree is looked for,
 * so both kinds of layout share the same tests.
 */
#include "control_fixture.h"

#include <vector>

#include "controls/treecombo.h"
#include "send_input.h"

namespace ctltest {

namespace {

// One SendInput call puts the whole batch in the input stream with no other input in between.
void Send(std::vector<INPUT> inputs) {
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Pump();
}

// Builds one event that moves to the point and applies the button flags there, so no separate move
// is needed before a press.
INPUT Mouse(DWORD flags, POINT screen) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  // Absolute positions are in 1/65536 of the screen, rounded down to pixels.
  const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
  // Rounds up, so that the conversion back to pixels hits the same one. With w = 1920 and x = 100
  // this gives 3414, and 3414 * 1920 / 65536 is 100.02, pixel 100; rounding down would give 3413,
  // which is 99.99 and so pixel 99.
  in.mi.dx = static_cast<LONG>((screen.x * 65536 + w - 1) / w);
  in.mi.dy = static_cast<LONG>((screen.y * 65536 + h - 1) / h);
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  return in;
}

const char kParentClass[] = "ControlTestParent";

// Has no behaviour of its own: what reaches the parent is seen by the recorder that watches it.
LRESULT CALLBACK ParentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

}  // namespace

void Pump() {
  // Input and the display's events arrive a little later than SendInput
  // returns: wait for them, then handle everything.
  for (int quiet = 0; quiet < 3;) {
    MSG msg;
    bool any = false;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    // Three empty rounds in a row end the loop, and any message starts the count again. A window
    // that keeps getting messages at intervals under 5 ms would therefore keep it running.
    quiet = any ? 0 : quiet + 1;
    // Waits on no handle, only for new messages, and for at most 5 ms; the shortest quiet time is
    // thus about 15 ms.
    if (!any) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

void MoveMouse(POINT screen) { Send({Mouse(0, screen)}); }
void PressMouse(POINT screen) { Send({Mouse(MOUSEEVENTF_LEFTDOWN, screen)}); }
void ReleaseMouse(POINT screen) { Send({Mouse(MOUSEEVENTF_LEFTUP, screen)}); }
void Click(POINT screen) { Send({Mouse(MOUSEEVENTF_LEFTDOWN, screen), Mouse(MOUSEEVENTF_LEFTUP, screen)}); }
// All four events go in one batch at one point, which keeps the second press within the system's
// double-click time and distance.
void DoubleClick(POINT screen) {
  Send({Mouse(MOUSEEVENTF_LEFTDOWN, screen), Mouse(MOUSEEVENTF_LEFTUP, screen), Mouse(MOUSEEVENTF_LEFTDOWN, screen),
        Mouse(MOUSEEVENTF_LEFTUP, screen)});
}
void Key(WORD vk) {
  uiinput::PressKeys({vk});
  Pump();
}

POINT ScreenPoint(HWND hWnd, int x, int y) {
  POINT p = {x, y};
  ::ClientToScreen(hWnd, &p);
  return p;
}

RECT WindowRect(HWND hWnd) {
  RECT r;
  ::GetWindowRect(hWnd, &r);
  return r;
}

HFONT TestFont() {
  // Made once and shared by all tests, as a window does not own the font WM_SETFONT gives it. A
  // positive height means the cell height, which is what GetTextExtentPoint32 reports.
  static HFONT font = ::CreateFontA(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Tahoma");
  return font;
}

TVINSERTSTRUCTA InsertRecord(HTREEITEM hParent, const char* text, LPARAM lParam, HTREEITEM hAfter) {
  TVINSERTSTRUCTA insert = {};
  insert.hParent = hParent;
  insert.hInsertAfter = hAfter;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  // Only the pointer is stored, so the text must live until the record has been sent.
  // LPSTR_TEXTCALLBACKA passes through here unchanged as well.
  insert.item.pszText = const_cast<char*>(text);
  insert.item.lParam = lParam;
  return insert;
}

HTREEITEM InsertItem(HWND hCombo, HTREEITEM hParent, const char* text, LPARAM lParam) {
  TVINSERTSTRUCTA insert = InsertRecord(hParent, text, lParam);
  return reinterpret_cast<HTREEITEM>(::SendMessageA(hCombo, DBECM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

UINT ItemState(HWND hCombo, HTREEITEM hItem) {
  TVITEMA item = {};
  item.mask = TVIF_HANDLE | TVIF_STATE;
  item.hItem = hItem;
  // Asks for every state bit. The record starts zeroed, so a query that fills in nothing returns
  // 0.
  item.stateMask = static_cast<UINT>(-1);
  ::SendMessageA(hCombo, DBECM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
  return item.state;
}

RECT ItemRect(HWND hCombo, HTREEITEM hItem) {
  // The message takes the item's handle in the first bytes of the rectangle it fills. The item has
  // to be visible, as a tree view gives no rectangle for a hidden one.
  RECT r = {};
  *reinterpret_cast<HTREEITEM*>(&r) = hItem;
  ::SendMessageA(hCombo, DBECM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  return r;
}

void ParentWindowTest::SetUp() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &ParentProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  // A system colour serves as a class brush when 1 is added to its index.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kParentClass;
  ::RegisterClassA(&wc);  // once for the program
  m_parent = ::CreateWindowExA(0, kParentClass, "Controls", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 420,
                               400, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(m_parent);
  ::SetForegroundWindow(m_parent);
  ::SetActiveWindow(m_parent);
  Pump();
  // Keys from SendInput go to the foreground window; without this check they would end up
  // elsewhere and the tests would fail in confusing ways.
  ASSERT_EQ(m_parent, ::GetForegroundWindow());
}

void ParentWindowTest::TearDown() {
  ::DestroyWindow(m_parent);
  // Takes leftover messages off the queue before the next test starts.
  Pump();
}

bool ComboTest::MakeCombo(DWORD style, int cx, int cy) {
  // Loads moxcmn, should nothing else of it be used yet.
  EnableTreeListCombo();
  m_combo = ::CreateWindowExA(0, DBECOMBOBOX_CLASS, "", WS_CHILD | WS_VISIBLE | style, 20, 20, cx, cy, m_parent,
                              reinterpret_cast<HMENU>(77), ::GetModuleHandleA(nullptr), nullptr);
  if (!m_combo) return false;
  ::SendMessageA(m_combo, WM_SETFONT, reinterpret_cast<WPARAM>(TestFont()), TRUE);
  // Watching starts after creation and the font change, so the messages those send directly are
  // not in the log.
  m_log.Watch(m_parent, "parent", {WM_NOTIFY, WM_COMMAND, WM_KEYDOWN, WM_CHAR, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
  m_log.Watch(m_combo, "combo", {WM_KEYDOWN, WM_KEYUP, WM_CHAR, DBECM_SHOWDROPDOWN, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                 WM_CANCELMODE});
  Pump();
  return true;
}

void ComboTest::AddItems() {
  m_alpha = InsertItem(m_combo, TVI_ROOT, "Alpha");
  m_beta = InsertItem(m_combo, TVI_ROOT, "Beta");
  m_gamma = InsertItem(m_combo, TVI_ROOT, "Gamma");
  m_betaOne = InsertItem(m_combo, m_beta, "Beta one");
  m_betaTwo = InsertItem(m_combo, m_beta, "Beta two");
}

void ComboTest::TearDown() {
  // Some tests destroy the control themselves, which leaves a stale handle in m_combo.
  if (::IsWindow(m_combo)) ::DestroyWindow(m_combo);
  ParentWindowTest::TearDown();
}

HWND ComboTest::DropDown() const {
  // The control's data block keeps the drop-down window in its third word.
  const HWND* block = reinterpret_cast<const HWND*>(::GetWindowLongPtrA(m_combo, 0));
  // A window whose parent is the combo itself is not a drop-down and gives null; Tree() relies on
  // that to choose where to look.
  return block && ::GetParent(block[2]) != m_combo ? block[2] : nullptr;
}

HWND ComboTest::Tree() const {
  const HWND hDropDown = DropDown();
  return hDropDown ? ::GetWindow(hDropDown, GW_CHILD) : Part(3);
}

POINT ComboTest::ItemPoint(HTREEITEM hItem) {
  const RECT r = ItemRect(m_combo, hItem);
  // Item rectangles are in the tree's client coordinates, so the conversion has to start from the
  // tree and not from the combo.
  return ScreenPoint(Tree(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

HTREEITEM ComboTest::Selected() const {
  return reinterpret_cast<HTREEITEM>(::SendMessageA(m_combo, DBECM_GETNEXTITEM, TVGN_CARET, 0));
}

}  // namespace ctltest
