// The login dialog of the connection set-up (dialog 150, "User Login"): asks
// for a user name and password, tries them with the Server Agent and, when they
// are accepted, remembers them for the process and saves them when asked to.
#pragma once
#include "agent/core/agent_api.h"
#include "moxcmn.h"
#include "vdrlreg/vdrlreg.h"

class AGENT_API LoginDialog : public MoxDialog {
 public:
  // entry: the login to edit (its user and password fill the fields); it gets
  // the accepted user name (and, when saved, the password and flag).
  LoginDialog(MoxHelp* help, NetrcEntry* entry, const char* serverName);
  ~LoginDialog() override;

  // The status of the last login attempt (0 after an accepted one).
  int LastStatus() const { return m_status; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // A message box owned by the dialog, recorded as its modal child while open.
  void ShowError(const CString& text, UINT captionId);
  void Remember();

  CString m_prompt;
  CString m_user;
  CString m_password;
  int m_save;
  NetrcEntry* m_entry;
  CString m_server;
  int m_status;
};

// The login dialog's help object, and its set-up at library start-up: the help
// table of dialog 150 and the help file under the installation's folder
// (registry value "PathName" of HKLM\Software\Vendrel\Orvane\CurrentVersion\Setup,
// then "\help\admagent.hlp"; empty when the value cannot be read).
AGENT_EXPORT MoxHelp* LoginHelp();
AGENT_EXPORT void SetUpLoginHelp();

// Shows the dialog for the server on the calling thread: 0 when a login was
// accepted, -1 with status 7043 when the user gave up.
AGENT_EXPORT int RunLoginDialog(const char* serverName, NetrcEntry& entry, int* status);
