/*
 * Runs the login dialog from filling its fields to storing an accepted login. OnInitDialog loads
 * the members from the caller's entry, DoDataExchange moves them to and from the controls, and
 * OnOK tries them, staying open after a refusal. Only an accepted login reaches Remember, so
 * cancelling leaves the entry as it was.
 */
#include "agent/login/login_dialog.h"

#include "agent/core/client_agent.h"
#include "agent/core/connect.h"
#include "agent/core/process_objects.h"
#include "agent/core/status_codes.h"
#include "agent/core/text_format.h"
#include "agent/core/wire.h"
#include "agent/res/admagent_ids.h"
#include "agent/res/login_ids.h"

namespace {

// One less than the buffers they are read into, 19 and 16 bytes, which leaves the NUL its place.
const int kUserChars = 18;
const int kPasswordChars = 15;

void Wipe(CString& text) {
  int length = text.GetLength();
  if (length > 0) {
    // Emptying the string would only release its memory; SecureZeroMemory overwrites the
    // characters first and is not optimised away.
    SecureZeroMemory(text.GetBuffer(length), static_cast<size_t>(length));
    text.ReleaseBuffer(0);
  }
  text.Empty();
}

// The text that explains a refused login: the string of that number, else the
// status itself.
CString RefusalText(int status) {
  CString text;
  // Only a positive status can be a string number; a negative one would turn into a huge unsigned
  // value.
  if (status > 0 && text.LoadString(static_cast<UINT>(status))) return text;
  CString format;
  format.LoadString(IDS_LOGIN_FAILED_STATUS);
  const FormatArg arg = FormatArg::Number(status);
  return ExpandFormat(format, &arg, 1);
}

}  // namespace

// The entry is kept by pointer and edited in place, so it must outlive the dialog.
LoginDialog::LoginDialog(MoxHelp* help, NetrcEntry* entry, const char* serverName)
    : MoxDialog(IDD_LOGIN, help, nullptr), m_save(0), m_entry(entry), m_server(serverName), m_status(0) {}

LoginDialog::~LoginDialog() { Wipe(m_password); }

BOOL LoginDialog::OnInitDialog() {
  CString format;
  format.LoadString(IDS_LOGIN_PROMPT);
  const FormatArg arg = FormatArg::Text(m_server);
  m_prompt = ExpandFormat(format, &arg, 1);
  char field[kNameWidth];
  ReadField(field, sizeof field, m_entry->user, sizeof m_entry->user);
  m_user = field;
  ReadField(field, kPasswordChars + 1, m_entry->password, sizeof m_entry->password);
  m_password = field;
  // The stack buffer held the password last, so it is cleared once the member has its copy.
  SecureZeroMemory(field, sizeof field);
  m_save = 0;
  // The base class moves the members into the controls here, so they must be filled before this
  // call.
  MoxDialog::OnInitDialog();
  if (CWnd* user = GetDlgItem(IDC_LOGIN_USER)) {
    GotoDlgCtrl(user);
    user->SendMessage(EM_SETSEL, 0, -1);
    user->SendMessage(EM_SCROLLCARET, 0, 0);
  }
  return FALSE;  // the focus is set
}

void LoginDialog::DoDataExchange(CDataExchange* pDX) {
  MoxDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LOGIN_PROMPT, m_prompt);
  DDX_Text(pDX, IDC_LOGIN_USER, m_user);
  // Each length check must come right after the exchange of its control, because MFC applies it to
  // the control last exchanged.
  DDV_MaxChars(pDX, m_user, kUserChars);
  DDX_Text(pDX, IDC_LOGIN_PASSWORD, m_password);
  DDV_MaxChars(pDX, m_password, kPasswordChars);
  DDX_Check(pDX, IDC_LOGIN_SAVE, m_save);
}

void LoginDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (Authenticate(m_server, m_user, m_password, &m_status) != 0) {
    ShowError(RefusalText(m_status), IDS_LOGIN_FAILURE_CAPTION);
    return;  // another try
  }
  // This comes before EndDialog, as a failed save shows a message box owned by the dialog's
  // window.
  Remember();
  EndDialog(IDOK);
}

void LoginDialog::OnCancel() { EndDialog(IDCANCEL); }

void LoginDialog::Remember() {
  if (ClientAgent* agent = TheAgent()) {
    CopyField(agent->lastUserName, m_user, sizeof agent->lastUserName);
    CopyField(agent->lastPassword, m_password, sizeof agent->lastPassword);
  }
  // The accepted user name goes to the caller even when saving was not asked for; password and
  // flag change only below.
  CopyField(m_entry->user, m_user, sizeof m_entry->user);
  if (!m_save) return;
  CopyField(m_entry->password, m_password, sizeof m_entry->password);
  CopyField(m_entry->flag, m_password.IsEmpty() ? "n" : "p", sizeof m_entry->flag);
  // A failed save is reported but does not undo the login: OnOK still ends with IDOK.
  if (VdrlRegNetrc(VDRLREG_NETRC_SAVE, m_entry) != 0) {
    CString text;
    text.LoadString(IDS_LOGIN_SAVE_FAILED);
    ShowError(text, IDS_LOGIN_SAVE_FAILURE_CAPTION);
  }
}

void LoginDialog::ShowError(const CString& text, UINT captionId) {
  CString caption;
  caption.LoadString(captionId);
  setModalChild(MOX_MESSAGEBOX_CHILD);
  ::MessageBoxA(m_hWnd, text, caption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  setModalChild(nullptr);
}

int RunLoginDialog(const char* serverName, NetrcEntry& entry, int* status) {
  LoginDialog dialog(LoginHelp(), &entry, serverName);
  // Anything but IDOK counts as giving up, including a dialog that could not be shown.
  bool accepted = dialog.DoModal() == IDOK;
  // The caller's status tells the last answer: the accepted login's, not that of
  // a refused attempt before the dialog.
  if (status) *status = accepted ? dialog.LastStatus() : kStatusLoginCancelled;
  return accepted ? 0 : -1;
}
