// Changing a server's engine state: the dialog takes the engine-state lock
// when it opens (or says who holds it, and tries again on request), sends the
// chosen state (asynchronously where the Server Agent can), and lets the lock
// go when it closes.
#pragma once
#include "model/server_model.h"
#include "moxcmn.h"

class EngineStateDialog : public MoxDialog {
 public:
  EngineStateDialog(MoxHelp* help, CWnd* parent, ServerModel* model);
  ~EngineStateDialog() override;
  // What was done, for the view's note; empty when nothing was sent.
  const CString& Result() const { return result_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnTryAgain();
  DECLARE_MESSAGE_MAP()

 private:
  void TakeLock();

  ServerModel* model_;
  bool locked_ = false;
  CString result_;
};
