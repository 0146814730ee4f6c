/*
 * Wraps Win32 windows in C++ objects, routes their messages and runs modal loops. A window gets
 * its object through creation, attaching or subclassing, and the calling thread's handle map then
 * leads from the HWND back to it. WindowProc tries command routing and the message maps first and
 * hands what is left to the previous or default window procedure. Modal use has a fixed order:
 * BeginModal, creation of the window, RunModalSession, EndModal. The handle map, the current
 * message and the generated class name are per-thread, so an object belongs to the thread that
 * attached it.
 */
#include "framework/wnd.h"

#include <vector>

#include "framework/dc.h"
#include "framework/help.h"
#include "framework/internal.h"
#include "framework/module.h"
#include "framework/menu.h"
#include "framework/thread.h"
#include "framework/threadstate.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_MESSAGE(WM_QUERY3DCONTROLS, OnQuery3dControls)
END_MESSAGE_MAP()

CWnd::CWnd() : m_hWnd(nullptr), m_hWndOwner(nullptr), m_pfnSuper(nullptr), m_nModalResult(0), m_nFlags(0) {}

// Stores the handle without entering it in the map, so the object does not count as the window's
// permanent owner.
CWnd::CWnd(HWND hWndSpecial)
    : m_hWnd(hWndSpecial), m_hWndOwner(nullptr), m_pfnSuper(nullptr), m_nModalResult(0), m_nFlags(0) {}

// The derived part is already destroyed here, so virtual calls reach CWnd's own versions. A
// derived class that needs its handlers during destruction must destroy the window earlier, in its
// own destructor.
CWnd::~CWnd() {
  // A window still owned by this object goes with it; markers and wrappers of
  // other owners keep theirs.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

// May be called through a null pointer, which lets callers write pParentWnd->GetSafeHwnd() without
// a test. IsNullObject hides the pointer from the optimizer, which could otherwise drop the check.
HWND CWnd::GetSafeHwnd() const { return fw::IsNullObject(this) ? nullptr : m_hWnd; }

// The result can be a temporary wrapper, which idle processing deletes, so do not keep the
// pointer; keep the HWND instead.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd) { return fw::GetThreadState()->windows.FromHandle(hWnd); }

// Finds only objects attached on the calling thread; a window that another thread attached gives
// null here.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
  return hWnd ? fw::GetThreadState()->windows.LookupPermanent(hWnd) : nullptr;
}

void PASCAL CWnd::DeleteTempMap() { fw::GetThreadState()->windows.DeleteTemp(); }

int AFXAPI AfxGetTempWndCount() { return fw::GetThreadState()->windows.TemporaryCount(); }

// Records ownership only: the window procedure stays as it was, so messages are not routed to the
// object. SubclassWindow does both.
BOOL CWnd::Attach(HWND hWndNew) {
  if (!hWndNew || m_hWnd) return FALSE;
  m_hWnd = hWndNew;
  fw::GetThreadState()->windows.SetPermanent(hWndNew, this);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  // The map entry goes only when it names this object; a temporary wrapper must not remove the
  // entry of the real owner.
  if (h && FromHandlePermanent(h) == this) fw::GetThreadState()->windows.RemoveHandle(h);
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // Attach comes last in the test because it changes state, and before the procedure is exchanged,
  // so the object already holds the handle when messages start to come through the framework.
  if (!::IsWindow(hWnd) || FromHandlePermanent(hWnd) || !Attach(hWnd)) return FALSE;
  fw::SubclassWithFramework(this, hWnd);
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND hCtl = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
  return hCtl && SubclassWindow(hCtl);
}

HWND CWnd::UnsubclassWindow() {
  // Puts the old procedure back only while the framework's is still the current one. If someone
  // else has subclassed the window since, writing m_pfnSuper would cut their procedure out of the
  // chain.
  if (m_pfnSuper && reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc)
    SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

// Overrides can change cs before the window is made, or return FALSE to cancel. The default class
// name points into the per-thread buffer, which the next AfxRegisterWndClass call on this thread
// overwrites.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, LPVOID lpParam) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // Turns edges into a size: left 10 and right 110 give a width of 100. For a child window the
  // menu argument carries the control ID, hence the cast of nID.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)),
                  lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  // An object holds one window at a time; Detach or DestroyWindow must come before it can create
  // another.
  if (m_hWnd) return FALSE;
  CREATESTRUCT cs;
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = dwStyle;
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  if (!PreCreateWindow(cs)) return FALSE;
  // CreateWindowExA sends messages such as WM_CREATE before it returns. The hook is therefore set
  // around the call, with this object as the one being created, and the returned handle is not
  // stored here.
  fw::HookWindowCreate(this);
  HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  fw::UnhookWindowCreate();
  return hWnd != nullptr;
}

BOOL CWnd::DestroyWindow() {
  HWND hWnd = m_hWnd;
  if (!hWnd) return FALSE;
  // Read before the window goes, because destruction can delete the object:
  // CFrameWnd::PostNcDestroy does so. After the call, a permanent object's members are touched
  // only if the map still leads to it.
  const bool permanent = FromHandlePermanent(hWnd) == this;
  BOOL ok = ::DestroyWindow(hWnd);
  // A subclassed window has left the map at WM_NCDESTROY (and the object may
  // be gone); an attached or temporary one is let go here.
  if (!permanent) {
    fw::GetThreadState()->windows.Orphan(hWnd);
    m_hWnd = nullptr;
  } else if (FromHandlePermanent(hWnd) == this) {
    Detach();
  }
  return ok;
}

void CWnd::PostNcDestroy() {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // FALSE from OnWndMsg means that nobody handled the message, and its result is then replaced by
  // that of the default procedure.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Commands and notifications go through OnCommand and OnNotify instead of the direct map lookup,
  // so they can be routed by ID and code.
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 0;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    LRESULT result = 0;
    if (!OnNotify(wParam, lParam, &result)) return FALSE;
    *pResult = result;
    return TRUE;
  }
  // The separate colour messages share one map entry: WM_CTLCOLORDLG (0x0136) is looked up as
  // WM_CTLCOLOR (0x0019). The handler function still gets the original number, from which the
  // control type can be told.
  const UINT key = (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? WM_CTLCOLOR : message;
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(key);
  if (!entry) return FALSE;
  *pResult = entry->pfn(this, message, wParam, lParam);
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed window falls back to the procedure it had before, which keeps a standard
  // control's own behaviour. CallWindowProcA is needed because the saved value may be a handle
  // rather than a plain function address.
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  int nCode = HIWORD(wParam);
  // For an accelerator with ID_HELP, wParam is 0x0001E145: the low word gives 57669 and the high
  // word 1, which becomes CN_COMMAND. A control sends its HWND in lParam, so its own code 1 is
  // left alone.
  if (lParam == 0 && nCode == 1) nCode = CN_COMMAND;  // accelerators are commands
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
  if (!pNMHDR) return FALSE;
  // Bundles the header with the place for the answer, since OnCmdMsg has only one extra argument.
  // A handler returns its LRESULT through pResult, which OnWndMsg has set to 0 beforehand.
  AFX_NOTIFY notify = {pResult, pNMHDR};
  return OnCmdMsg(static_cast<UINT>(pNMHDR->idFrom), static_cast<int>(pNMHDR->code), &notify, nullptr);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers the message to the innermost window first and then to its parents, until one takes it.
// Windows without a permanent object are passed over.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (pWnd && pWnd->PreTranslateMessage(pMsg)) return TRUE;
    // Stops after the first window without WS_CHILD, because GetParent would go on from a popup to
    // its owner, which lies outside this window's tree.
    if (hWnd == hWndStop || !(::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)) break;
  }
  return FALSE;
}

LRESULT CWnd::Default() {
  // Repeats the message being handled with its original parameters, so a handler that changes its
  // arguments does not affect what the default procedure sees. Call it only while a message is
  // being handled.
  const MSG& msg = fw::GetThreadState()->lastSentMsg;
  return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

BOOL CWnd::IsDialogMessage(LPMSG lpMsg) { return ::IsDialogMessageA(m_hWnd, lpMsg); }

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID)); }
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
void CWnd::SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const {
  return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}
void CWnd::GetWindowText(CString& rString) const {
  int n = ::GetWindowTextLengthA(m_hWnd);
  // The count passed to Windows includes the terminator: for five characters n is 5 and the limit
  // 6. The length may be an overestimate, so ReleaseBuffer takes the number really copied.
  int got = ::GetWindowTextA(m_hWnd, rString.GetBuffer(n), n + 1);
  rString.ReleaseBuffer(got);
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
void CWnd::SetDlgItemText(int nID, LPCSTR lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }
int CWnd::GetDlgItemText(int nID, CString& rString) const {
  // Emptied first, so a missing control yields an empty string and length 0 instead of the
  // caller's old text.
  rString.Empty();
  HWND hCtl = ::GetDlgItem(m_hWnd, nID);
  if (hCtl) FromHandle(hCtl)->GetWindowText(rString);
  return rString.GetLength();
}
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
// With a null pWndNewParent the desktop becomes the parent. The return value is the previous
// parent, not the new one.
CWnd* CWnd::SetParent(CWnd* pWndNewParent) { return FromHandle(::SetParent(m_hWnd, pWndNewParent->GetSafeHwnd())); }

CFrameWnd* CWnd::GetParentFrame() const {
  // Starts at the parent, so a frame does not find itself. For a popup GetParent gives the owner,
  // so the search also crosses from a dialog to the frame that owns it.
  for (CWnd* p = GetParent(); p; p = p->GetParent())
    if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
  return nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
  // Starts at the window itself, so a window without WS_CHILD is its own answer.
  HWND h = m_hWnd;
  while (h && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
  return FromHandle(h);
}

CWnd* CWnd::GetOwner() const { return m_hWndOwner ? FromHandle(m_hWndOwner) : GetParent(); }
// Sets the framework's idea of the owner only; the owner known to Windows is unchanged. A null
// pointer clears it, and GetOwner then falls back to the parent.
void CWnd::SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = pOwnerWnd->GetSafeHwnd(); }
CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::ChildWindowFromPoint(POINT point) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }
CWnd* CWnd::ChildWindowFromPoint(POINT point, UINT nFlags) const {
  return FromHandle(::ChildWindowFromPointEx(m_hWnd, point, nFlags));
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
  return FromHandle(::GetNextDlgGroupItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
}
BOOL CWnd::IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, pWnd->GetSafeHwnd()); }

namespace {

char UpperChar(char c) {
  char s[2] = {c, '\0'};
  ::CharUpperBuffA(s, 1);
  return s[0];
}

// TRUE when the text has the mnemonic ch: a single '&' followed by ch, any case.
bool HasMnemonic(LPCSTR text, char ch) {
  // Steps with CharNextA, so that in a double-byte code page the second byte of a character is not
  // taken for an ampersand.
  for (const char* p = text; *p; p = ::CharNextA(p)) {
    if (*p != '&') continue;
    // A doubled ampersand is a literal one. In "R&&D &Plan" the first pair is skipped whole, and
    // the later single '&' makes P the mnemonic.
    if (p[1] == '&') {
      ++p;
      continue;
    }
    // The first single '&' decides, whether it matches or not; an '&' at the end of the text has
    // no character after it and gives FALSE.
    return p[1] && UpperChar(p[1]) == UpperChar(ch);
  }
  return false;
}

}  // namespace

// Looks for the mnemonic among the direct children, from the one after hWndStart round to
// hWndStart itself. The handles are collected first, so the search can wrap by index.
CWnd* CWnd::FindNextControl(HWND hWndStart, char ch) const {
  std::vector<HWND> children;
  for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) children.push_back(h);
  const size_t n = children.size();
  size_t begin = 0;
  for (size_t i = 0; i < n; ++i) {
    if (children[i] == hWndStart) {
      // A start that is not a direct child leaves begin at 0, and the search then runs from the
      // first child.
      begin = i + 1;
      break;
    }
  }
  char text[256];
  for (size_t k = 0; k < n; ++k) {
    // With four children and the start at index 2, begin is 3 and the order is 3, 0, 1, 2. With no
    // children the loop is not entered, so the remainder by zero cannot occur.
    HWND h = children[(begin + k) % n];
    if ((::GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE) && ::GetWindowTextA(h, text, sizeof text) > 0 && HasMnemonic(text, ch))
      return FromHandle(h);
  }
  return nullptr;
}

CWnd* PASCAL CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
CWnd* PASCAL CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* PASCAL CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* PASCAL CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
CWnd* PASCAL CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* PASCAL CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
BOOL PASCAL CWnd::ReleaseCapture() { return ::ReleaseCapture(); }

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }

namespace {

BOOL ModifyLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD old = static_cast<DWORD>(::GetWindowLongA(hWnd, nIndex));
  // Removal comes before adding, so a bit named in both ends up set. Old 0x0F, remove 0x03, add
  // 0x10: 0x0C remains, and the result is 0x1C.
  DWORD now = (old & ~dwRemove) | dwAdd;
  // FALSE means that nothing had to change, and no repositioning is done either.
  if (old == now) return FALSE;
  ::SetWindowLongA(hWnd, nIndex, static_cast<LONG>(now));
  // Windows caches frame data, so a change of border styles shows only after a call with
  // SWP_FRAMECHANGED, which callers pass in nFlags. The added flags keep position, size, order and
  // activation.
  if (nFlags)
    ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, nFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  // A null pWndInsertAfter equals HWND_TOP, so the window moves to the top of the order unless
  // nFlags has SWP_NOZORDER.
  return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  // Over the owner (or the given window) when it is visible, else on the
  // work area; kept on the work area.
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : nullptr;
  // A child is centred on its parent and another window on its owner, unless the caller names a
  // window.
  if (!hCenter) hCenter = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
  RECT area = work;
  // A hidden or minimized window has no useful position, so the work area stays the reference
  // then.
  if (hCenter && ::IsWindowVisible(hCenter) && !::IsIconic(hCenter)) ::GetWindowRect(hCenter, &area);
  RECT me;
  ::GetWindowRect(m_hWnd, &me);
  int w = me.right - me.left, h = me.bottom - me.top;
  // With an area from 0 to 1920 and a width of 400, x is (0 + 1920 - 400) / 2 = 760. The values
  // are screen coordinates.
  int x = (area.left + area.right - w) / 2;
  int y = (area.top + area.bottom - h) / 2;
  if (!(GetStyle() & WS_CHILD)) {
    // The right and bottom edges are corrected before the left and top ones. A window larger than
    // the work area thus keeps its upper left corner, and with it the start of its caption, in
    // view.
    if (x + w > work.right) x = work.right - w;
    if (x < work.left) x = work.left;
    if (y + h > work.bottom) y = work.bottom - h;
    if (y < work.top) y = work.top;
  } else {
    // SetWindowPos places a child relative to its parent's client area, so the screen position has
    // to be converted.
    POINT p = {x, y};
    ::ScreenToClient(::GetParent(m_hWnd), &p);
    x = p.x;
    y = p.y;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
// Treats the RECT as two consecutive points, left/top and right/bottom, and converts each.
void CWnd::ScreenToClient(LPRECT lpRect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
void CWnd::ClientToScreen(LPRECT lpRect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}
// A null pwndTo stands for the screen, so the points then come out in screen coordinates.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
  ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), lpPoint, nCount);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
  ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags) {
  return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
}
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
// The DC is borrowed: give it back with ReleaseDC on the same window when done.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, pDC->GetSafeHdc()); }
CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}
// The window does not take over the font; the caller must keep it alive as long as the window uses
// it.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont->GetSafeHandle()), bRedraw);
}
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageA(m_hWnd, message, wParam, lParam);
}
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
  // Windows would title the box "Error" for a null caption, so the application's name is used, or
  // an empty title when there is none.
  if (!lpszCaption) {
    CWinApp* app = AfxGetApp();
    lpszCaption = app && app->m_pszAppName ? app->m_pszAppName : "";
  }
  return ::MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}
void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  CWinApp* app = AfxGetApp();
  AfxWinHelp(m_hWnd, app ? app->m_pszHelpFilePath : nullptr, nCmd, dwData);
}

// Sets up the DC and returns the brush for dialogs, buttons and static controls. Null means that
// nothing was coloured, and the caller should use the default handling.
HBRUSH PASCAL CWnd::GrayCtlColor(HDC hDC, HWND hWnd, UINT nCtlColor, HBRUSH hbrGray, COLORREF clrText) {
  if (!hDC || !hbrGray) return nullptr;
  if (nCtlColor == CTLCOLOR_BTN || nCtlColor == CTLCOLOR_STATIC) {
    // Edit-like buttons (such as the edit part of a combo box) keep the default.
    char cls[16];
    // A read-only or disabled edit control asks with the static colour message, so the type alone
    // does not tell it from a label; the class name does.
    if (::GetClassNameA(hWnd, cls, sizeof cls) && lstrcmpiA(cls, "Edit") == 0) return nullptr;
  } else if (nCtlColor != CTLCOLOR_DLG) {
    return nullptr;
  }
  ::SetTextColor(hDC, clrText);
  ::SetBkMode(hDC, TRANSPARENT);
  return hbrGray;
}

// The handlers from here on pass the current message to Default and ignore their own parameters.
// An override can call its base version to get the standard behaviour.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
LRESULT CWnd::OnQuery3dControls(WPARAM, LPARAM) { return TRUE; }

// The modal loop.

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) && m_hWnd && ::IsWindow(m_hWnd); }

void CWnd::EndModalLoop(int nResult) {
  // The result is stored before the flag is cleared. A second call replaces the result but posts
  // no further message. The window is not destroyed here; that is left to EndModal.
  m_nModalResult = nResult;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    if (m_hWnd) ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wakes a loop waiting in GetMessage
  }
}

namespace {

bool IsInsideWindow(HWND hWndTop, HWND hWnd) { return hWnd == hWndTop || ::IsChild(hWndTop, hWnd); }

}  // namespace

// Prepares the modal state before the window exists and returns the owner to create it with. Each
// call needs a matching EndModal with the same two handles, or the owner stays disabled and the
// modal count stays raised.
HWND CWnd::BeginModal(CWnd* pParentWnd, HWND* phWndTop) {
  *phWndTop = nullptr;
  HWND hWndOwner = AfxGetSafeOwner(pParentWnd, phWndTop)->GetSafeHwnd();
  if (CWinApp* app = AfxGetApp()) app->EnableModeless(FALSE);
  // phWndTop is set only if the top-level window was enabled. With nested dialogs, the inner one
  // therefore does not re-enable a window that the outer one had disabled.
  if (*phWndTop) ::EnableWindow(*phWndTop, FALSE);
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  m_nModalResult = -1;
  return hWndOwner;
}

INT_PTR CWnd::RunModalSession(DWORD dwFlags) {
  // The window is only hidden when the loop ends; it still exists until EndModal destroys it.
  INT_PTR result = RunModalLoop(dwFlags);
  if (m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  return result;
}

void CWnd::EndModal(HWND hWndTop, HWND hWndOwner) {
  m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
  // The owner comes back before the window goes, so activation returns to it.
  if (hWndTop) ::EnableWindow(hWndTop, TRUE);
  // Activation moves only if the modal window has it, so that closing the dialog does not take it
  // from another window.
  if (hWndOwner && m_hWnd && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndOwner);
  if (m_hWnd) DestroyWindow();
  if (CWinApp* app = AfxGetApp()) app->EnableModeless(TRUE);
}

int CWnd::RunModalLoop(DWORD dwFlags) {
  // After BeginModal the flags are left alone. If EndModalLoop was called while the window was
  // being created, WF_CONTINUEMODAL is already clear, and the loop returns that result without
  // waiting for a message.
  if (!(m_nFlags & WF_MODALLOOP)) {
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    m_nModalResult = -1;
  }
  // Clears the modal flags on every way out, exceptions included. It writes to m_nFlags, so the
  // object must outlive the loop and must not delete itself in a handler meanwhile.
  struct ModalStateEnd {
    UINT& flags;
    ~ModalStateEnd() { flags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL); }
  } end{m_nFlags};
  if (!ContinueModal()) return m_nModalResult;
  // A copy, since m_hWnd can change while messages are dispatched.
  const HWND hWnd = m_hWnd;
  bool showPending = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  const HWND hWndOwner = ::GetParent(hWnd);
  bool idle = true;
  LONG idleCount = 0;
  MSG msg;
  for (;;) {
    // Idle work runs only while the queue is empty. Peeking without removal leaves the message
    // that ends it for GetMessageA below.
    while (idle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // With MLF_SHOWONIDLE the window appears once the queue has run dry, when its initial
      // messages have been handled.
      if (showPending) {
        ::ShowWindow(hWnd, SW_SHOWNORMAL);
        ::UpdateWindow(hWnd);
        showPending = false;
      }
      if (!(dwFlags & MLF_NOIDLEMSG) && hWndOwner) ::SendMessageA(hWndOwner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(hWnd));
      // WM_KICKIDLE gets a count of 0, 1, 2 and so on. A nonzero answer asks for another round;
      // zero ends the idle phase, and the loop then waits in GetMessageA.
      if ((dwFlags & MLF_NOKICKIDLE) || !::SendMessageA(hWnd, WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++)) idle = false;
    }
    do {
      if (!::GetMessageA(&msg, nullptr, 0, 0)) {
        // Leave the quit for the outer loop, with its exit code.
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        m_nModalResult = IDCANCEL;
        return IDCANCEL;
      }
      // Lets message filter hooks see the message first, as the system's own dialog loop does; a
      // nonzero answer means that a hook has used it up.
      if (!::CallMsgFilterA(&msg, MSGF_DIALOGBOX)) {
        BOOL taken;
        // Messages for the modal window and its children stay within its tree. Others, including
        // thread messages without a window, go to the thread object, whose override may translate
        // them.
        if (IsInsideWindow(hWnd, msg.hwnd)) {
          taken = WalkPreTranslateTree(hWnd, &msg);
        } else {
          CWinThread* pThread = AfxGetThread();
          taken = pThread && pThread->PreTranslateMessage(&msg);
        }
        if (!taken) {
          ::TranslateMessage(&msg);
          ::DispatchMessageA(&msg);
        }
      }
      // Tested after each message, because its handler may have ended the loop or destroyed the
      // window. The WM_NULL from EndModalLoop brings a waiting loop to this point.
      if (!ContinueModal()) return m_nModalResult;
      // These messages arrive often and change little, so they do not restart idle work; otherwise
      // a running timer or a moving mouse would trigger it over and over.
      if (msg.message != WM_TIMER && msg.message != WM_MOUSEMOVE && msg.message != WM_NCMOUSEMOVE &&
          msg.message != WM_PAINT && msg.message != 0x0118 /* caret blink */) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  }
}

// Window classes.

LPCSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  fw::ThreadState* state = fw::GetThreadState();
  // The name is built in the thread's buffer, so the pointer holds only until the next call on
  // this thread; copy the text to keep it longer.
  LPSTR name = state->szClassName;
  HINSTANCE hInst = AfxGetInstanceHandle();
  // The name is made from the arguments, so equal requests find the class already registered and
  // share it.
  wsprintfA(name, "Afx:%x:%x:%x:%x:%x", reinterpret_cast<UINT_PTR>(hInst), nClassStyle,
            reinterpret_cast<UINT_PTR>(hCursor), reinterpret_cast<UINT_PTR>(hbrBackground),
            reinterpret_cast<UINT_PTR>(hIcon));
  WNDCLASSA wc;
  if (::GetClassInfoA(hInst, name, &wc)) return name;
  wc.style = nClassStyle;
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.cbClsExtra = wc.cbWndExtra = 0;
  wc.hInstance = hInst;
  wc.hIcon = hIcon;
  wc.hCursor = hCursor;
  wc.hbrBackground = hbrBackground;
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = name;
  // Another thread may register the same class between the check above and this call, which counts
  // as success. After any other failure the returned name is empty.
  if (!::RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) name[0] = '\0';
  return name;
}

CWnd* AFXAPI AfxGetSafeOwner(CWnd* pParent, HWND* phTopLevel) {
  HWND hWnd = pParent->GetSafeHwnd();
  // Without a usable parent the main window serves. The climb then leaves child windows, since a
  // child cannot own a popup.
  if (!hWnd) hWnd = AfxGetMainWnd()->GetSafeHwnd();
  while (hWnd && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = ::GetParent(hWnd);
  // Reports the window only if it is enabled, so the caller knows whether it has to disable it and
  // enable it again later.
  if (phTopLevel) *phTopLevel = (hWnd && ::IsWindowEnabled(hWnd)) ? hWnd : nullptr;
  return CWnd::FromHandle(hWnd);
}

// Frame windows.

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() {}
CFrameWnd::~CFrameWnd() {}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle) {
  HMENU hMenu = lpszMenuName ? ::LoadMenuA(AfxFindResourceHandle(lpszMenuName, RT_MENU), lpszMenuName) : nullptr;
  // CW_USEDEFAULT in left selects default size as well as position. The size is not computed then,
  // as subtracting that extreme value would overflow.
  const bool useDefault = rect.left == CW_USEDEFAULT;
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  useDefault ? CW_USEDEFAULT : rect.right - rect.left, useDefault ? CW_USEDEFAULT : rect.bottom - rect.top,
                  pParentWnd->GetSafeHwnd(), hMenu);
}

// Frames repaint fully when resized and get the window colour as background. A system colour used
// as a brush is given as its index plus one, so that index 0 does not look like a null brush.
BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  return TRUE;
}

// Frames own themselves: make them with new, never as local variables or members, and do not use
// the pointer once the window has been destroyed.
void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnHelp() {
  // Asks the focused window and then its parents or owners; the first nonzero answer to
  // WM_COMMANDHELP ends the search.
  for (HWND hWnd = ::GetFocus(); hWnd; hWnd = ::GetParent(hWnd))
    if (::SendMessageA(hWnd, WM_COMMANDHELP, 0, 0)) return;
}
