/*
 * Shows the users and sessions held in the selected server's model and acts on the chosen session.
 * Model changes arrive through OnModelChanged, which refills the list concerned; each refill ends
 * in EnableButtons, so the buttons follow both the data and the connection. The session id stored
 * as the value of a row links the list to the model. The commands report their outcome through
 * Note or NoteFailure.
 */
#include "views/sessions_view.h"

#include "console_ids.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/session_sql_dialog.h"
#include "dialogs/user_message_dialog.h"
#include "views/server_text.h"

BEGIN_MESSAGE_MAP(SessionsView, ConsoleView)
  ON_BN_CLICKED(IDC_SHOW_SQL, OnShowSql)
  ON_BN_CLICKED(IDC_KILL_SESSION, OnKillSession)
  ON_BN_CLICKED(IDC_SEND_MESSAGE, OnSendMessage)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_SESSIONS, OnSessionsChanged)
END_MESSAGE_MAP()

SessionsView::SessionsView(MoxHelp* help) : ConsoleView(IDD_SESSIONS, help) {}

void SessionsView::SetUpControls() {
  users_.Attach(this, IDC_USERS);
  users_.AddColumn("User", 150);
  sessions_.Attach(this, IDC_SESSIONS);
  sessions_.AddColumn("Session", 70, LVCFMT_RIGHT);
  sessions_.AddColumn("User", 120);
  sessions_.AddColumn("Resource owner", 130);
  sessions_.AddColumn("Started", 150);
  Layout().Add(this, IDC_USERS, {0, 0, 0, 1});
  Layout().Add(this, IDC_SESSIONS, kStretch);
  Layout().Add(this, IDC_SEND_MESSAGE, kFollowBottom);
  Layout().Add(this, IDC_SHOW_SQL, kFollowBottom);
  Layout().Add(this, IDC_KILL_SESSION, kFollowBottom);
}

void SessionsView::Refresh() {
  ShowUsers();
  ShowSessions();
}

void SessionsView::OnModelChanged(Aspect aspect) {
  if (aspect == Aspect::Users) ShowUsers();
  if (aspect == Aspect::Sessions) ShowSessions();
  // A changed link refills both lists, which also brings the buttons in line with the new
  // connection state.
  if (aspect == Aspect::Link) Refresh();
}

void SessionsView::ShowUsers() {
  users_.DeleteAll();
  // Without a selected server the list just stays empty.
  if (Server())
    for (int i = 0; i < Server()->Data().users.GetSize(); ++i) users_.AddRow(Server()->Data().users.GetAt(i));
  EnableButtons();
}

void SessionsView::ShowSessions() {
  // Read before the rows go. The selection is kept by session id, not by row, because a session
  // may come back in another row; if it has ended, nothing is selected and its buttons go grey.
  const int selected = SelectedSession();
  sessions_.DeleteAll();
  const OwnedList<Session>* sessions = Server() ? &Server()->Data().sessions : nullptr;
  for (int i = 0; sessions && i < sessions->Size(); ++i) {
    const Session* s = sessions->At(i);
    CString id;
    id.Format("%d", s->GetSessionID());
    // The id is also the value of the row, which SelectedSession returns.
    int row = sessions_.AddRow(id, s->GetSessionID());
    sessions_.SetText(row, 1, s->GetUserNameA());
    sessions_.SetText(row, 2, s->GetResourceOwner());
    sessions_.SetText(row, 3, TimeText(s->GetTimeDate()));
    if (s->GetSessionID() == selected) sessions_.Select(row);
  }
  EnableButtons();
}

int SessionsView::SelectedSession() const {
  int row = sessions_.Selected();
  return row < 0 ? -1 : static_cast<int>(sessions_.Value(row));
}

void SessionsView::EnableButtons() {
  bool connected = Server() && Server()->IsConnected();
  GetDlgItem(IDC_SHOW_SQL)->EnableWindow(connected && SelectedSession() >= 0);
  GetDlgItem(IDC_KILL_SESSION)->EnableWindow(connected && SelectedSession() >= 0);
  // A message needs a connected user but no selected session.
  GetDlgItem(IDC_SEND_MESSAGE)->EnableWindow(connected && users_.Count() > 0);
}

void SessionsView::OnSessionsChanged(NMHDR*, LRESULT* pResult) {
  EnableButtons();
  *pResult = 0;
}

void SessionsView::OnShowSql() {
  // The id is looked up in the model again, since the row holds no pointer to the session; if it
  // is gone, no dialog opens.
  const int id = SelectedSession();
  const OwnedList<Session>& sessions = Server()->Data().sessions;
  for (int i = 0; i < sessions.Size(); ++i) {
    if (sessions.At(i)->GetSessionID() != id) continue;
    SessionSqlDialog dialog(GetHelpContext(), this, Server(), *sessions.At(i));
    dialog.DoModal();
    return;
  }
}

void SessionsView::OnKillSession() {
  const int id = SelectedSession();
  if (id < 0) return;
  CString question;
  question.Format("Kill session %d on %s? Its work that is not committed is rolled back.", id, ServerName());
  ConfirmDialog confirm(GetHelpContext(), this, "Kill Session", question, "&Kill");
  // Nothing has been sent to the server up to here, so cancelling has no effect.
  if (confirm.DoModal() != IDOK) return;
  int status = 0;
  if (cfKillSession(ServerName(), id, &status) != 0) {
    NoteFailure("Killing the session", status);
    return;
  }
  // Only a kill that succeeded is passed on to the model; after a failure the session stays
  // listed.
  Server()->SessionKilled(id);
  CString done;
  done.Format("Session %d was killed.", id);
  Note(done);
}

void SessionsView::OnSendMessage() {
  UserMessageDialog dialog(GetHelpContext(), this, Server());
  if (dialog.DoModal() == IDOK) Note(dialog.Result());
}
