// Reports: the four reports of the selected server (the schema of the
// database chosen in the picker, the configuration file, the machine and the
// system statistics) in a read-only text, and the mirror status. Running them
// makes the server's connection a reports console until they have come.
#pragma once
#include "views/console_view.h"
#include "views/server_picker.h"

class ReportsView : public ConsoleView {
 public:
  ReportsView(MoxHelp* help, ServerPicker& picker);

  void OnModelChanged(Aspect aspect) override;
  void Refresh() override;

 protected:
  void SetUpControls() override;
  BOOL OnInitDialog() override;
  void OnRunReports();
  void OnReportChosen();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowList();
  void ShowReport();
  void ShowState();

  ServerPicker& picker_;
  CFont textFont_;
  CString database_;  // the schema's
};
