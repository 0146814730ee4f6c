// Users and sessions: the connected users and the sessions of the selected
// server as the Server Agent pushes them; a session's SQL, killing a session,
// and a message to users.
#pragma once
#include "views/console_view.h"
#include "views/list_control.h"

class SessionsView : public ConsoleView {
 public:
  explicit SessionsView(MoxHelp* help);

  void OnModelChanged(Aspect aspect) override;
  void Refresh() override;

 protected:
  void SetUpControls() override;
  void OnShowSql();
  void OnKillSession();
  void OnSendMessage();
  void OnSessionsChanged(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowUsers();
  void ShowSessions();
  void EnableButtons();
  // The selected session's id, or -1.
  int SelectedSession() const;

  ListControl users_;
  ListControl sessions_;
};
