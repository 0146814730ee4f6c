// Copying the server's three critical files into a folder of this machine
// (cfBackupCriticalFiles): the folder, made when it is missing, and what was
// copied, with each file's size, once the Server Agent has sent them.
#pragma once
#include "model/server_model.h"
#include "moxcmn.h"

class CriticalFilesDialog : public MoxDialog {
 public:
  CriticalFilesDialog(MoxHelp* help, CWnd* parent, ServerModel* model);
  ~CriticalFilesDialog() override;

 protected:
  BOOL OnInitDialog() override;
  void OnStart();
  void OnBrowse();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowResult();
  // The folder with a separator at its end, made when missing; empty when it cannot be.
  CString PreparedFolder();

  ServerModel* model_;
  ModelObserver* observer_;  // one reference, the dialog's
};
