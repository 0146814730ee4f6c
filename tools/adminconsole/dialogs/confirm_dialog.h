// A question before a command that cannot be undone (kill a session, delete a
// space or a storage): its caption, text and the caption of its OK button.
#pragma once
#include "moxcmn.h"

class ConfirmDialog : public MoxDialog {
 public:
  ConfirmDialog(MoxHelp* help, CWnd* parent, const char* caption, const char* question, const char* okCaption);

 protected:
  BOOL OnInitDialog() override;

 private:
  CString caption_;
  CString question_;
  CString okCaption_;
};
