// Editing one alert setup in a property sheet (MoxPropertySheet) of two pages:
// when the alert is raised, and whom it notifies. The sheet opens only under
// the alert-setup lock; OK sends the changed setup, reads the setups again
// and lets the lock go.
#pragma once
#include "model/server_model.h"
#include "moxcmn.h"

// The condition: whether the alert is raised, and its threshold.
class SetupConditionPage : public MoxPropertyPage {
 public:
  SetupConditionPage(MoxHelp* help, const AlertSetup& setup);
  void ApplyTo(AlertSetup& setup) const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  int type_;
  int enabled_;
  CString threshold_;
};

// The notifications: the program the server runs and the users it notifies.
class SetupNotifyPage : public MoxPropertyPage {
 public:
  SetupNotifyPage(MoxHelp* help, const AlertSetup& setup);
  void ApplyTo(AlertSetup& setup) const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnAddUser();
  void OnRemoveUser();
  DECLARE_MESSAGE_MAP()

 private:
  CString program_;
  CStringArray users_;
};

class AlertSetupSheet {
 public:
  AlertSetupSheet(MoxHelp* help, CWnd* parent, ServerModel* model, const AlertSetup& setup);
  // Takes the lock, runs the sheet and sends what it changed.
  void Run();
  const CString& Result() const { return result_; }

 private:
  MoxHelp* help_;
  CWnd* parent_;
  ServerModel* model_;
  AlertSetup setup_;  // the console's copy, edited
  CString result_;
};
