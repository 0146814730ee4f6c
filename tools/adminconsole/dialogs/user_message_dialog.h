// A message to connected users (cfDialogToUsers): the users it goes to and
// which message, with the minutes it names.
#pragma once
#include "model/server_model.h"
#include "moxcmn.h"

class UserMessageDialog : public MoxDialog {
 public:
  UserMessageDialog(MoxHelp* help, CWnd* parent, ServerModel* model);
  const CString& Result() const { return result_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  ServerModel* model_;
  CString result_;
};
