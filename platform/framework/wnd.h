// CWnd: a framework object for one window. Windows made by Create/CreateEx or
// taken over by SubclassWindow run the framework's window procedure, which sends
// every message through the class's message map and then to the window's own
// (superclassed) procedure. FromHandle wraps any other window in a temporary
// CWnd that lives until the thread is next idle.
#pragma once
#include "framework/cmdtarget.h"
#include "framework/cstring.h"
#include "framework/geometry.h"

class CDC;
class CFont;
class CMenu;
class CFrameWnd;
namespace fw {
struct WndAccess;
}

class FW_API CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd;
  HWND m_hWndOwner;  // owner recorded by SetOwner; GetOwner falls back to GetParent

  // Null for a null pointer, so it may be called through any CWnd pointer.
  HWND GetSafeHwnd() const;
  operator HWND() const { return m_hWnd; }

  // The permanent object of the handle on this thread, else a temporary wrapper.
  static CWnd* PASCAL FromHandle(HWND hWnd);
  // The permanent object of the handle on this thread, or null.
  static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
  // Deletes this thread's temporary wrappers; CWinThread::OnIdle calls it.
  static void PASCAL DeleteTempMap();

  BOOL Attach(HWND hWndNew);
  HWND Detach();
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();

  // Message handling.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Offers the message to the PreTranslateMessage of its window and of each
  // parent up to hWndStop or the first top-level window; TRUE when one took it.
  static BOOL PASCAL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
  // The message being handled, passed to the window's own procedure.
  LRESULT Default();
  BOOL IsDialogMessage(LPMSG lpMsg);

  // Identity, text and relatives.
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int nID);
  CWnd* GetDlgItem(int nID) const;
  void SetWindowText(LPCSTR lpszString);
  int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  void SetDlgItemText(int nID, LPCSTR lpszString);
  int GetDlgItemText(int nID, CString& rString) const;
  void CheckDlgButton(int nIDButton, UINT nCheck);
  UINT IsDlgButtonChecked(int nIDButton) const;
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* pWndNewParent);
  CFrameWnd* GetParentFrame() const;
  CWnd* GetTopLevelParent() const;
  CWnd* GetOwner() const;
  void SetOwner(CWnd* pOwnerWnd);
  CWnd* GetWindow(UINT nCmd) const;
  CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
  CWnd* GetTopWindow() const;
  CWnd* ChildWindowFromPoint(POINT point) const;
  CWnd* ChildWindowFromPoint(POINT point, UINT nFlags) const;
  CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  BOOL IsChild(const CWnd* pWnd) const;
  // The next child (after hWndStart, wrapping) whose text has the mnemonic ch; null when none.
  CWnd* FindNextControl(HWND hWndStart, char ch) const;
  static CWnd* PASCAL WindowFromPoint(POINT point);
  static CWnd* PASCAL GetDesktopWindow();
  static CWnd* PASCAL GetActiveWindow();
  static CWnd* PASCAL GetForegroundWindow();
  static CWnd* PASCAL GetFocus();
  static CWnd* PASCAL GetCapture();
  CWnd* SetActiveWindow();
  BOOL SetForegroundWindow();
  void BringWindowToTop();
  CWnd* SetFocus();
  CWnd* SetCapture();
  static BOOL PASCAL ReleaseCapture();

  // Styles, position and state.
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  // nFlags other than 0 are SetWindowPos flags applied after the change (with
  // SWP_NOSIZE, SWP_NOMOVE, SWP_NOZORDER and SWP_NOACTIVATE added).
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  void CenterWindow(CWnd* pAlternateOwner = nullptr);
  BOOL ShowWindow(int nCmdShow);
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsWindowVisible() const;
  void GetClientRect(LPRECT lpRect) const;
  void GetWindowRect(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
  void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;

  // Painting.
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void ValidateRect(LPCRECT lpRect);
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  void UpdateWindow();
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* pDC);
  CFont* GetFont() const;
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  CMenu* GetSystemMenu(BOOL bRevert) const;

  // Messages, timers, help.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
  BOOL KillTimer(UINT_PTR nIDEvent);
  int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = MB_OK);
  // WinHelp through the framework's help seam with the application's help file.
  void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

  // The framework's modal loop on this window: pumps messages, each first
  // offered to the PreTranslateMessage chain up to this window, until
  // EndModalLoop (also one called before the loop, in the modal state a
  // DoModal began) or the window's end; sends WM_ENTERIDLE to the owner and
  // WM_KICKIDLE to the window when the queue is empty. On WM_QUIT it posts the
  // quit again (same exit code) for the outer loop and returns IDCANCEL.
  int RunModalLoop(DWORD dwFlags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int nResult);

 protected:
  // One modal session of DoModal: BeginModal disables the application's
  // modeless windows and the top-level owner of pParentWnd and gives the owner
  // to create the window under; RunModalSession runs the modal loop on the
  // created window and hides it; EndModal gives the owner back its activation
  // before this window is destroyed.
  HWND BeginModal(CWnd* pParentWnd, HWND* phWndTop);
  INT_PTR RunModalSession(DWORD dwFlags);
  void EndModal(HWND hWndTop, HWND hWndOwner);

 public:

  // The gray dialog colouring: for dialogs, static texts and buttons sets the
  // text colour clrText on a transparent background and answers hbrGray.
  static HBRUSH PASCAL GrayCtlColor(HDC hDC, HWND hWnd, UINT nCtlColor, HBRUSH hbrGray, COLORREF clrText);

  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

 protected:
  // Called after the window's last message; the default does nothing, a class
  // whose objects are made with new may delete itself here.
  virtual void PostNcDestroy();

  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnNcDestroy();
  void OnClose();
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnSize(UINT nType, int cx, int cy);
  void OnTimer(UINT_PTR nIDEvent);
  void OnSetFocus(CWnd* pOldWnd);
  void OnKillFocus(CWnd* pNewWnd);
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  UINT OnGetDlgCode();
  void OnContextMenu(CWnd* pWnd, CPoint point);
  BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  void OnSysCommand(UINT nID, LPARAM lParam);
  void OnPaletteChanged(CWnd* pFocusWnd);
  void OnCancelMode();
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnRButtonDown(UINT nFlags, CPoint point);
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  // The framework's 3-D controls query: windows here always use 3-D controls.
  LRESULT OnQuery3dControls(WPARAM wParam, LPARAM lParam);

  WNDPROC m_pfnSuper;  // the window's own procedure, called by DefWindowProc
  int m_nModalResult;  // the code RunModalLoop returns
  UINT m_nFlags;       // WF_* state bits

 private:
  explicit CWnd(HWND hWndSpecial);  // the wndTop ... markers
  friend struct fw::WndAccess;  // the window procedure and the creation hook

  DECLARE_MESSAGE_MAP()
};

// RunModalLoop flags: show the window at the first idle time; no WM_ENTERIDLE
// to the owner; no WM_KICKIDLE to the window.
#define MLF_SHOWONIDLE 0x0001
#define MLF_NOIDLEMSG 0x0002
#define MLF_NOKICKIDLE 0x0004
// CWnd::m_nFlags: a modal state is on (set by RunModalLoop, or before the window
// is made by a DoModal, so that an EndDialog during creation ends it); the loop
// is to go on.
#define WF_MODALLOOP 0x0001
#define WF_CONTINUEMODAL 0x0002

// The framework's window procedure, and the call every message takes into a CWnd.
FW_API LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
FW_API LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

// A window class name for these styles, registered on first use with the
// program's instance and the default window procedure. The text is valid until
// the next call on the same thread.
FW_API LPCSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                                         HICON hIcon = nullptr);

// The window a modal window should be owned by: the top-level parent of
// pParent, else the thread's main window. *phTopLevel receives the top-level
// window that should be disabled meanwhile (null when there is none or it is
// already disabled).
FW_API CWnd* AFXAPI AfxGetSafeOwner(CWnd* pParent, HWND* phTopLevel = nullptr);

// Number of this thread's temporary window wrappers (for diagnostics and tests).
FW_API int AFXAPI AfxGetTempWndCount();

// A framework frame window: the kind of window GetParentFrame looks for.
class FW_API CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd();
  ~CFrameWnd() override;
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0);
  static const CRect rectDefault;

  // The Help command (ID_HELP) for a frame that maps it: asks the focus window
  // and then each of its parents and owners for help with WM_COMMANDHELP,
  // until one answers nonzero.
  void OnHelp();

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;  // frames made with new delete themselves
};
