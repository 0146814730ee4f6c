/*
 * Fills a list with the model's users and a drop-down with the fixed messages, then sends the
 * chosen message to the selected users in one call. With no user selected, OnOK shows a hint and
 * the dialog stays open. Otherwise it closes with IDOK whether or not the send worked, and
 * Result() tells which.
 */
#include "dialogs/user_message_dialog.h"

#include <cstdlib>

#include "console_ids.h"

namespace {

// The messages a Server Agent shows its users; the first value of the request.
const char* const kMessages[] = {"Please log off now", "The server stops in the minutes given",
                                 "The server is being backed up: expect delays"};

}  // namespace

UserMessageDialog::UserMessageDialog(MoxHelp* help, CWnd* parent, ServerModel* model)
    : MoxDialog(IDD_USER_MESSAGE, help, parent), model_(model) {}

BOOL UserMessageDialog::OnInitDialog() {
  MoxDialog::OnInitDialog();
  CWnd* users = GetDlgItem(IDC_MESSAGE_USERS);
  const CStringArray& names = model_->Data().users;
  for (int i = 0; i < names.GetSize(); ++i)
    users->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(names.GetAt(i))));
  users->SendMessage(LB_SELITEMRANGE, TRUE, MAKELPARAM(0, names.GetSize() - 1));
  CWnd* kinds = GetDlgItem(IDC_MESSAGE_KIND);
  for (const char* message : kMessages) kinds->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(message));
  // Entry 1 is the message that speaks of minutes, which goes with the 15 set below.
  kinds->SendMessage(CB_SETCURSEL, 1);
  SetDlgItemText(IDC_MESSAGE_MINUTES, "15");
  return TRUE;
}

void UserMessageDialog::OnOK() {
  CWnd* users = GetDlgItem(IDC_MESSAGE_USERS);
  CStringArray names;
  names.Add("");  // element 0 is not sent
  const int count = static_cast<int>(users->SendMessage(LB_GETCOUNT));
  for (int i = 0; i < count; ++i) {
    // LB_GETSEL gives a positive value for a selected entry, 0 for others and -1 on an error.
    if (users->SendMessage(LB_GETSEL, i) <= 0) continue;
    char name[64] = {};
    users->SendMessage(LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
    names.Add(name);
  }
  // Leaves out the unsent element 0: two chosen users make three elements, so sent is 2.
  const int sent = static_cast<int>(names.GetSize()) - 1;
  if (sent == 0) {
    SetDlgItemText(IDC_LABEL_SECOND, "Choose at least one user.");
    return;
  }
  // Messages are numbered from 1 and the drop-down from 0, so its first entry is message 1.
  const int message = static_cast<int>(GetDlgItem(IDC_MESSAGE_KIND)->SendMessage(CB_GETCURSEL)) + 1;
  CString minutes;
  GetDlgItemText(IDC_MESSAGE_MINUTES, minutes);
  int status = 0;
  // atoi turns a text without a leading number into 0 minutes.
  if (cfDialogToUsers(model_->Name(), message, atoi(minutes), sent, &names, &status) != 0)
    result_.Format("The message could not be sent (status %d).", status);
  else
    result_.Format("Message %d sent to %d user(s).", message, sent);
  EndDialog(IDOK);
}
