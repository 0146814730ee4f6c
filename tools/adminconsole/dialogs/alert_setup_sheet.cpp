/*
 * Runs one edit of an alert setup from lock to unlock. Each page copies its part of the setup into
 * members when it is built, and the controls change only those members. After OK, Run has both
 * pages write their members into setup_ and sends it; after Cancel the members are simply dropped.
 * The outcome is left as text in result_, which stays empty when the user cancels.
 */
#include "dialogs/alert_setup_sheet.h"

#include <cstdlib>

#include "console_ids.h"

SetupConditionPage::SetupConditionPage(MoxHelp* help, const AlertSetup& setup)
    : MoxPropertyPage(help, IDD_SETUP_CONDITION, IDS_SETUP_CONDITION),
      type_(setup.GetAlertType()),
      enabled_(setup.GetEnabled() ? 1 : 0) {
  threshold_.Format("%d", setup.GetMiscInt());
}

BOOL SetupConditionPage::OnInitDialog() {
  MoxPropertyPage::OnInitDialog();
  CString format;
  // The alert type doubles as the string ID of its message format; a type without such a string
  // leaves format empty.
  format.LoadString(static_cast<UINT>(type_));
  CString text;
  text.Format("Alert type %d: \"%s\"", type_, format.IsEmpty() ? "no message format" : static_cast<const char*>(format));
  SetDlgItemText(IDC_SETUP_TYPE_TEXT, text);
  return TRUE;
}

void SetupConditionPage::DoDataExchange(CDataExchange* pDX) {
  MoxPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_SETUP_ENABLED, enabled_);
  DDX_Text(pDX, IDC_SETUP_THRESHOLD, threshold_);
  // Nine characters hold at most 999999999, which fits an int, so the atoi in ApplyTo cannot
  // overflow.
  DDV_MaxChars(pDX, threshold_, 9);
}

// Reads the members and not the controls, because Run calls it after the sheet has closed. Text
// that does not start with a number gives a threshold of 0.
void SetupConditionPage::ApplyTo(AlertSetup& setup) const {
  setup.SetEnabled(enabled_);
  setup.SetMiscInt(atoi(threshold_));
}

BEGIN_MESSAGE_MAP(SetupNotifyPage, MoxPropertyPage)
  ON_BN_CLICKED(IDC_SETUP_ADD_USER, OnAddUser)
  ON_BN_CLICKED(IDC_SETUP_REMOVE_USER, OnRemoveUser)
END_MESSAGE_MAP()

SetupNotifyPage::SetupNotifyPage(MoxHelp* help, const AlertSetup& setup)
    : MoxPropertyPage(help, IDD_SETUP_NOTIFY, IDS_SETUP_NOTIFY), program_(setup.GetExecute()) {
  CopyStrings(setup.GetPanicUsers(), users_);
}

BOOL SetupNotifyPage::OnInitDialog() {
  MoxPropertyPage::OnInitDialog();
  CWnd* list = GetDlgItem(IDC_SETUP_USERS);
  for (int i = 0; i < users_.GetSize(); ++i)
    list->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(users_.GetAt(i))));
  return TRUE;
}

void SetupNotifyPage::DoDataExchange(CDataExchange* pDX) {
  MoxPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SETUP_PROGRAM, program_);
  DDV_MaxChars(pDX, program_, 256);
}

void SetupNotifyPage::OnAddUser() {
  CString name;
  GetDlgItemText(IDC_SETUP_NEW_USER, name);
  name.TrimLeft();
  name.TrimRight();
  // A blank name or one over 18 characters is not added, and the typed text stays in the field.
  if (name.IsEmpty() || name.GetLength() > 18) return;
  users_.Add(name);
  GetDlgItem(IDC_SETUP_USERS)->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(name)));
  SetDlgItemText(IDC_SETUP_NEW_USER, "");
}

void SetupNotifyPage::OnRemoveUser() {
  CWnd* list = GetDlgItem(IDC_SETUP_USERS);
  int selected = static_cast<int>(list->SendMessage(LB_GETCURSEL));
  // LB_GETCURSEL gives LB_ERR, which is -1, when no line is selected.
  if (selected < 0) return;
  list->SendMessage(LB_DELETESTRING, selected);
  // One index serves both the list box and the array, so the two must keep the same order: with A,
  // B, C and B selected, entry 1 goes from both.
  users_.RemoveAt(selected);
}

void SetupNotifyPage::ApplyTo(AlertSetup& setup) const {
  setup.SetExecute(program_);
  // Without this, users removed on the page would stay in the setup.
  setup.ClearAllPanicUsers();
  for (int i = 0; i < users_.GetSize(); ++i) {
    CString name = users_.GetAt(i);
    setup.AddPanicUser(name);
  }
}

AlertSetupSheet::AlertSetupSheet(MoxHelp* help, CWnd* parent, ServerModel* model, const AlertSetup& setup)
    : help_(help), parent_(parent), model_(model), setup_(setup) {}

void AlertSetupSheet::Run() {
  char* user = nullptr;
  char* machine = nullptr;
  int status = 0;
  // A nonzero return means the lock was not obtained, so this path leaves without unlocking.
  if (cfLockAlertSetup(model_->Name(), &user, &machine, &status) != 0) {
    if (user && machine)
      result_.Format("%s on %s is editing the alert setups: try again later.", user, machine);
    else
      result_.Format("The alert-setup lock was refused (status %d).", status);
    return;
  }
  SetupConditionPage condition(help_, setup_);
  SetupNotifyPage notify(help_, setup_);
  CString caption;
  caption.Format("Alert Setup %d on %s", setup_.GetAlertType(), static_cast<const char*>(model_->Name()));
  MoxPropertySheet sheet(help_, caption, parent_);
  sheet.AddPage(&condition);
  sheet.AddPage(&notify);
  if (sheet.DoModal() == IDOK) {
    condition.ApplyTo(setup_);
    notify.ApplyTo(setup_);
    setup_.SetModified(1);
    if (cfModifyAlertSetup(model_->Name(), &setup_, &status) != 0)
      result_.Format("The setup was not changed (status %d).", status);
    else
      result_.Format("Alert setup %d was changed.", setup_.GetAlertType());
    // Also runs after a refused change, and while the lock is still held.
    model_->RefreshSetups();
  }
  // Reached after Cancel too, since the lock was taken before the sheet opened.
  cfUnlockAlertSetup(model_->Name(), &status);
}
