// Backups: starting a backup or a restore, its progress as the Server Agent
// reports it, the request queue and the history, the log backup settings, and
// copying the server's critical files into a folder.
#pragma once
#include "views/console_view.h"
#include "views/list_control.h"

class BackupsView : public ConsoleView {
 public:
  explicit BackupsView(MoxHelp* help);

  void OnModelChanged(Aspect aspect) override;
  void Refresh() override;

 protected:
  void SetUpControls() override;
  void OnStartBackup();
  void OnStartRestore();
  void OnCopyFiles();
  void OnAutoLog();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowProgress();
  void ShowQueue();
  void ShowHistory();
  void ShowSettings();
  void StartRequest(bool restore);

  ListControl queue_;
  ListControl history_;
};
