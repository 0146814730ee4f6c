// Alerts: the selected server's outstanding alerts, new and cleared ones as
// they arrive, clearing an alert, and the alert setups, edited in a property
// sheet under the alert-setup lock.
#pragma once
#include "views/console_view.h"
#include "views/list_control.h"

class AlertsView : public ConsoleView {
 public:
  explicit AlertsView(MoxHelp* help);

  void OnModelChanged(Aspect aspect) override;
  void Refresh() override;

 protected:
  void SetUpControls() override;
  void OnClearAlert();
  void OnEditSetup();
  void OnListChanged(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowAlerts();
  void ShowSetups();
  void EnableButtons();

  ListControl alerts_;
  ListControl setups_;
};
