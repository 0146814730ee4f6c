/*
 * Formats the session's description in the constructor, so the Session object is not needed
 * afterwards, and reads the statement from the agent when the dialog opens. The text field then
 * shows the statement, a note that there is none, or the status of a failed read.
 */
#include "dialogs/session_sql_dialog.h"

#include "console_ids.h"
#include "views/fixed_font.h"
#include "views/server_text.h"

SessionSqlDialog::SessionSqlDialog(MoxHelp* help, CWnd* parent, ServerModel* model, const Session& session)
    : MoxDialog(IDD_SESSION_SQL, help, parent), model_(model), sessionID_(session.GetSessionID()) {
  description_.Format("Session %d of %s (resource owner %s), started %s.", session.GetSessionID(),
                      session.GetUserNameA(), session.GetResourceOwner(),
                      static_cast<const char*>(TimeText(session.GetTimeDate())));
}

BOOL SessionSqlDialog::OnInitDialog() {
  MoxDialog::OnInitDialog();
  SetDlgItemText(IDC_SESSION_TEXT, description_);
  UseFixedFont(GetDlgItem(IDC_SQL_TEXT), textFont_);
  char* sql = nullptr;
  int status = 0;
  CString text;
  if (cfSnapshotSql(model_->Name(), sessionID_, &sql, &status) < 0)
    text.Format("The statement cannot be read (status %d).", status);
  else
    text = sql ? sql : "(The session runs no statement.)";
  delete[] sql;  // the agent's copy: the console frees it
  SetDlgItemText(IDC_SQL_TEXT, text);
  GotoDlgCtrl(GetDlgItem(IDCANCEL));
  // FALSE keeps the focus set above; TRUE would let the dialog manager place it.
  return FALSE;
}
