/*
 * Holds the engine-state lock from the opening of the dialog until the object is destroyed, and
 * sends at most one state change in between. TakeLock sets locked_ and adapts the controls to it,
 * both at the start and on each new try. OnOK sends the selected state only under the lock and
 * leaves the outcome, good or bad, in result_.
 */
#include "dialogs/engine_state_dialog.h"

#include "console_ids.h"
#include "views/server_text.h"

namespace {

const int kStates = 8;  // the engine states 0 to 7 the console names

}  // namespace

BEGIN_MESSAGE_MAP(EngineStateDialog, MoxDialog)
  ON_BN_CLICKED(IDC_TRY_AGAIN, OnTryAgain)
END_MESSAGE_MAP()

EngineStateDialog::EngineStateDialog(MoxHelp* help, CWnd* parent, ServerModel* model)
    : MoxDialog(IDD_ENGINE_STATE, help, parent), model_(model) {}

// The lock outlives the window and goes only with the object. Without the test, a console that was
// refused the lock would ask to release it.
EngineStateDialog::~EngineStateDialog() {
  int status = 0;
  if (locked_) cfUnlockEngineStateChange(model_->Name(), &status);
}

BOOL EngineStateDialog::OnInitDialog() {
  MoxDialog::OnInitDialog();
  CString current = "The engine of " + model_->Name() + " is " + EngineStateText(model_->Data().engineState) + ".";
  SetDlgItemText(IDC_CURRENT_STATE, current);
  CWnd* list = GetDlgItem(IDC_STATE_LIST);
  for (int state = 0; state < kStates; ++state)
    list->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(EngineStateText(state))));
  list->SendMessage(LB_SETCURSEL, model_->Data().engineState >= 0 ? model_->Data().engineState : 0);
  TakeLock();
  // TakeLock has already placed the focus, and TRUE would move it.
  return FALSE;
}

void EngineStateDialog::TakeLock() {
  char* user = nullptr;
  char* machine = nullptr;
  int status = 0;
  locked_ = cfLockEngineStateChange(model_->Name(), &user, &machine, &status) == 0;
  CString text;
  if (locked_)
    text = "This console holds the engine lock: no other console changes the state meanwhile.";
  else if (user && machine)
    text.Format("%s on %s holds the engine lock: the state cannot be changed until that console lets go.", user,
                machine);
  else
    text.Format("The engine lock was refused (status %d).", status);
  SetDlgItemText(IDC_LOCK_TEXT, text);
  GetDlgItem(IDC_STATE_LIST)->EnableWindow(locked_);
  GetDlgItem(IDOK)->EnableWindow(locked_);
  GetDlgItem(IDC_TRY_AGAIN)->ShowWindow(locked_ ? SW_HIDE : SW_SHOW);
  // The control that had the focus may just have been disabled or hidden, so the focus goes to one
  // that can be used.
  GotoDlgCtrl(GetDlgItem(locked_ ? IDC_STATE_LIST : IDC_TRY_AGAIN));
}

void EngineStateDialog::OnTryAgain() { TakeLock(); }

void EngineStateDialog::OnOK() {
  int state = static_cast<int>(GetDlgItem(IDC_STATE_LIST)->SendMessage(LB_GETCURSEL));
  if (!locked_ || state < 0) return;
  // Goes in as a wish for an asynchronous change and comes back saying whether it is one. If it
  // is, the model is left alone until the change is reported; otherwise the model is told at once.
  int async = 1;
  int status = 0;
  if (cfChangeEngineState(model_->Name(), &state, &status, &async) != 0) {
    result_.Format("Changing the engine state failed (status %d).", status);
  } else if (async) {
    result_ = "Asked for engine state " + EngineStateText(state) + "; the Server Agent reports the change.";
  } else {
    model_->EngineStateChanged(state);
    result_ = "The engine state is now " + EngineStateText(state) + ".";
  }
  // Closes after a failure too; the caller learns of it from Result().
  EndDialog(IDOK);
}
