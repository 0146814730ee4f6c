// Starting a backup or a restore: what it covers (the whole server or one
// database), the level and the device; the request for cfInvokeBar.
#pragma once
#include "model/server_model.h"
#include "moxcmn.h"

class BackupDialog : public MoxDialog {
 public:
  BackupDialog(MoxHelp* help, CWnd* parent, ServerModel* model, bool restore);
  // The request filled from the dialog (once it ended with OK).
  const BarRequest& Request() const { return request_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  ServerModel* model_;
  bool restore_;
  BarRequest request_;
};
