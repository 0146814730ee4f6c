// A session's SQL statement, as the Server Agent gives it (cfSnapshotSql),
// with the session's user, owner and start.
#pragma once
#include "model/server_model.h"
#include "moxcmn.h"

class SessionSqlDialog : public MoxDialog {
 public:
  SessionSqlDialog(MoxHelp* help, CWnd* parent, ServerModel* model, const Session& session);

 protected:
  BOOL OnInitDialog() override;

 private:
  ServerModel* model_;
  int sessionID_;
  CString description_;
  CFont textFont_;
};
