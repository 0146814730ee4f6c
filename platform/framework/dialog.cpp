/*
 * Builds dialog windows from templates, moves data between controls and members, and shows message
 * boxes. CreateIndirect makes the window for both kinds of dialog; DoModal then runs the
 * framework's modal loop on it, while Create returns at once. WM_INITDIALOG leads to OnInitDialog,
 * which loads the controls, and IDOK leads to OnOK, which saves them and ends the dialog. Both
 * directions run the same DoDataExchange, told apart by m_bSaveAndValidate. A failed exchange
 * leaves it by an exception that UpdateData turns into FALSE.
 */
#include "framework/dialog.h"

#include "framework/dlgtemplate.h"
#include "framework/internal.h"
#include "framework/thread.h"

namespace {

// Thrown by CDataExchange::Fail, caught by UpdateData.
struct DataExchangeFailure {};

// IsChild is false for the window itself, so equality is tested separately; nested descendants
// count as inside.
bool IsInsideWindow(HWND hWndTop, HWND hWnd) { return hWnd == hWndTop || ::IsChild(hWndTop, hWnd); }

}  // namespace

// Data exchange.

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(nullptr) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND hCtl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  // Fail throws, so a null handle is never stored and m_hWndLastControl still names the control
  // prepared before this one.
  if (!hCtl) Fail();
  m_hWndLastControl = hCtl;
  return hCtl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) { return PrepareCtrl(nIDC); }

// The focus moves only while saving, when the user has input to correct; the range 0 to -1 selects
// the whole text of an edit field.
void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl) {
    ::SetFocus(m_hWndLastControl);
    ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  // Skips the rest of DoDataExchange. Members saved before this point keep their new values.
  throw DataExchangeFailure();
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hCtl = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    CWnd::FromHandle(hCtl)->GetWindowText(value);
  else
    ::SetWindowTextA(hCtl, value);
}

// A value outside 0 to 2 is shown as unchecked: 5 clears the box, 2 gives the indeterminate state.
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND hCtl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageA(hCtl, BM_GETCHECK, 0, 0));
  else
    ::SendMessageA(hCtl, BM_SETCHECK, (value >= 0 && value <= 2) ? value : BST_UNCHECKED, 0);
}

// Call it right after the DDX_Text of the same field: loading limits whichever control was
// prepared last, and saving cuts the value that DDX_Text has just read.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString& value, int nChars) {
  if (!pDX->m_bSaveAndValidate) {
    if (pDX->m_hWndLastControl) ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, nChars, 0);
    return;
  }
  // A negative limit leaves the value whole.
  if (nChars < 0 || value.GetLength() <= nChars) return;
  int keep = 0;
  // Walks from the start because a trail byte can look like a lead byte. With a limit of 3 and the
  // bytes a, b, lead, trail, keep reaches 2; the pair would end at 4, so the loop stops and "ab"
  // remains.
  for (int i = 0; i < nChars;) {
    int step = (::IsDBCSLeadByte(static_cast<BYTE>(value[i])) && i + 1 < value.GetLength()) ? 2 : 1;
    if (i + step > nChars) break;
    i += step;
    keep = i;
  }
  value = value.Left(keep);
}

// The dialog.

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog() : m_nIDHelp(0), m_lpszTemplateName(nullptr), m_pParentWnd(nullptr) {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_pParentWnd(pParentWnd) {}

// The name's pointer is stored, not its text, so the string must outlive its use by DoModal. A
// name gives no help number, hence 0.
CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_nIDHelp(IS_INTRESOURCE(lpszTemplateName) ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszTemplateName)) : 0),
      m_lpszTemplateName(lpszTemplateName),
      m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {}

BOOL CDialog::CreateIndirect(const void* lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst) {
  // The hook has to be in place before the call, since WM_INITDIALOG is sent before
  // CreateDialogIndirectParamA returns.
  fw::HookWindowCreate(this);
  HWND hWnd = ::CreateDialogIndirectParamA(hInst, static_cast<LPCDLGTEMPLATEA>(lpDialogTemplate),
                                           pParentWnd->GetSafeHwnd(), &AfxDlgProc, 0);
  fw::UnhookWindowCreate();
  return hWnd != nullptr;
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
  fw::DialogResource res;
  if (m_hWnd || !fw::LoadDialogResource(lpszTemplateName, &res)) return FALSE;
  // Set before the window is made, so that OnInitDialog can already read them; they stay set if
  // creation fails.
  m_lpszTemplateName = lpszTemplateName;
  m_pParentWnd = pParentWnd;
  // A help number chosen earlier is kept.
  if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
    m_nIDHelp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszTemplateName));
  return CreateIndirect(res.data, pParentWnd ? pParentWnd : AfxGetMainWnd(), res.hInst);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd); }

INT_PTR CDialog::DoModal() {
  fw::DialogResource res;
  if (m_hWnd || !fw::LoadDialogResource(m_lpszTemplateName, &res)) return -1;
  HWND hWndTop;
  // BeginModal is paired with the EndModal below, which also runs when no window could be made;
  // result is then still -1.
  HWND hWndOwner = BeginModal(m_pParentWnd, &hWndTop);
  INT_PTR result = -1;
  if (CreateIndirect(res.data, CWnd::FromHandle(hWndOwner), res.hInst)) {
    DWORD flags = MLF_SHOWONIDLE;
    // The style can be read only now that the window exists.
    if (GetStyle() & DS_NOIDLEMSG) flags |= MLF_NOIDLEMSG;
    result = RunModalSession(flags);
  }
  EndModal(hWndTop, hWndOwner);
  return result;
}

// The result is stored in either case. A modeless dialog keeps its window, so Create on the same
// object fails until that window is destroyed.
void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  if (m_nFlags & WF_MODALLOOP)
    EndModalLoop(nResult);
  else if (m_hWnd)
    ::ShowWindow(m_hWnd, SW_HIDE);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

// The outcome of loading is ignored, so the dialog opens even if a control is missing. An override
// that skips this base call leaves the controls unfilled.
BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed save keeps the dialog open; OnCancel closes it without touching the members.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  // Other exceptions from DoDataExchange pass through to the caller.
  try {
    DoDataExchange(&dx);
  } catch (const DataExchangeFailure&) {
    return FALSE;
  }
  return TRUE;
}

// Lets the dialog manager handle Tab, arrows, Enter and Escape for keys aimed at this dialog or
// its descendants. TRUE means the message has been processed and must not be dispatched again.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
  if (!m_hWnd || !IsInsideWindow(m_hWnd, pMsg->hwnd)) return FALSE;
  return ::IsDialogMessageA(m_hWnd, pMsg);
}

void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
// With TRUE as the last argument the first is a window handle; with 0 it is a direction, as in the
// two methods above. Unlike a plain SetFocus, this message also updates the default button.
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->GetSafeHwnd()), TRUE);
}
void CDialog::SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
// The low word holds the ID and the high word DC_HASDEFID; the result is 0 when there is no
// default button.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }

INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

int AFXAPI AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) {
  CWinApp* app = AfxGetApp();
  HWND hWndOwner = AfxGetSafeOwner(nullptr)->GetSafeHwnd();
  return ::MessageBoxA(hWndOwner, lpszText, app && app->m_pszAppName ? app->m_pszAppName : "", nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  return AfxMessageBox(text, nType, nIDHelp == UINT(-1) ? nIDPrompt : nIDHelp);
}
