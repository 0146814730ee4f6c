// The login dialog of an interactive connect, on the display: what it shows,
// refusals, saving, cancelling. The connect runs on the test's thread (which
// owns the dialog); a driver thread plays the user.
#include <gtest/gtest.h>

#include <windows.h>
#include <lmcons.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "agent/admagent.h"
#include "agent/core/client_agent.h"
#include "agent/core/process_objects.h"
#include "agent/login/login_dialog.h"
#include "agent/res/login_ids.h"
#include "framework/help.h"
#include "connect_fixture.h"
#include "dialog_wait.h"
#include "log_tail.h"
#include "registry_guard.h"

namespace {

using agentsim::Account;

// Drives a mode 0 connect against a simulated server and compares what the dialog showed, which
// requests the server got and what was saved. ConnectWithUser is the hub: it waits for the dialog,
// hands it to the test's play function and returns the connect's result. Play functions copy what
// they see into the test's locals and finish by pressing a button, and the checks follow once both
// sides are done. Further tests cover a second server lost meanwhile and the dialog's help topics.
std::string Text(HWND window) {
  char text[512] = "";
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

std::string ItemText(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }

void SetItemText(HWND dialog, int id, const char* text) {
  SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// Posts the click instead of sending it, so the driver goes on at once. A sent OK would return
// only when the dialog had handled it, and a refusal's message box holds up that handling until
// DismissRefusal, on the same driver thread, closes the box.
void Press(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// What the user saw of a refusal: the message box's text (gone once read).
std::string DismissRefusal() {
  HWND box = WaitForDialog("User Login Failure");
  // A missing box yields a text that no expectation contains, so the test fails at its comparison
  // and the play still runs to its end.
  if (!box) return "<no message box>";
  // 0xFFFF is the control ID of the text in a standard message box.
  std::string text = ItemText(box, 0xFFFF);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  // Waits up to 5 seconds, 250 times 20 ms, for the box to go. The boxes share one title, so the
  // next wait could otherwise find this old one again.
  for (int i = 0; i < 250 && IsWindow(box); ++i) Sleep(20);
  return text;
}

class LoginTest : public ConnectFixture {
 protected:
  LoginTest() : ConnectFixture("login_srv", "127.0.0.1") {}

  // Connects in mode 0 while play() drives the dialog from another thread.
  int ConnectWithUser(int* status, const std::function<void(HWND)>& play) {
    std::thread user([&] {
      HWND dialog = WaitForDialog("User Login");
      // Without a dialog play() is skipped and the test's variables keep their starting values.
      if (!dialog) return;
      play(dialog);
    });
    *status = -5;
    int result = cfConnectToServer(name_.c_str(), status, 0);
    // play() writes to locals of the test, which may be read only after this join.
    user.join();
    return result;
  }

  // Null when the table has no such server, so use the result only after a connect that returned
  // 0.
  DBServer* Server() { return TheAgent()->servers.Find(name_.c_str()); }

  std::string Prompt() const {
    return "Please type your user name and password for the " + name_ + " database server.";
  }
};

TEST_F(LoginTest, ASavedEntryWithFlagYOpensTheDialogPrefilledWithoutASilentAttempt) {
  SaveLogin("dbadmin", "s3cret", "y");
  std::string prompt, user, password;
  // The starting values here and below, such as 99 requests or a save state of -1, differ from the
  // expected ones, so checks fail if the play never ran.
  size_t requestsSeen = 99;
  HWND focus = nullptr, userEdit = nullptr;
  LONG_PTR exStyle = 0, passwordStyle = 0, saveState = -1;
  DWORD selStart = 1, selEnd = 0;
  int status = 0;
  int result = ConnectWithUser(&status, [&](HWND dialog) {
    requestsSeen = sim_.Requests().size();
    prompt = ItemText(dialog, IDC_LOGIN_PROMPT);
    user = ItemText(dialog, IDC_LOGIN_USER);
    password = ItemText(dialog, IDC_LOGIN_PASSWORD);
    userEdit = GetDlgItem(dialog, IDC_LOGIN_USER);
    exStyle = GetWindowLongPtrA(dialog, GWL_EXSTYLE);
    passwordStyle = GetWindowLongPtrA(GetDlgItem(dialog, IDC_LOGIN_PASSWORD), GWL_STYLE);
    saveState = SendMessageA(GetDlgItem(dialog, IDC_LOGIN_SAVE), BM_GETCHECK, 0, 0);
    // GetFocus would tell only about the driver's own thread. The dialog belongs to the test's
    // thread, so the focus is read from that thread's GUI state.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    focus = info.hwndFocus;
    SendMessageA(userEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    Press(dialog, IDOK);
  });
  EXPECT_EQ(0u, requestsSeen) << "no silent login with flag y";
  EXPECT_EQ(Prompt(), prompt);
  EXPECT_EQ("dbadmin", user);
  EXPECT_EQ("s3cret", password);
  EXPECT_EQ(userEdit, focus);
  EXPECT_TRUE(exStyle & WS_EX_CONTEXTHELP) << "the caption's help button";
  EXPECT_TRUE(passwordStyle & ES_PASSWORD);
  EXPECT_EQ(BST_UNCHECKED, saveState);
  EXPECT_EQ(0u, selStart);
  EXPECT_EQ(7u, selEnd) << "the whole user name is selected";
  ASSERT_EQ(0, result) << status;
  EXPECT_EQ((std::vector<int>{2005, 2008}), RequestCodes());
  EXPECT_STREQ("dbadmin", TheAgent()->lastUserName);
  EXPECT_STREQ("y", ReadLogin().flag) << "not saved: the entry stays as it was";
}

TEST_F(LoginTest, ARefusedSilentLoginFallsBackToTheDialogWhichShowsEachRefusalAndStaysOpen) {
  // The number is the status the server answers even when the password is right: 60046 has a text
  // of its own in the string table, while 12345 has none and is shown as a bare number.
  identity_.users["operator"] = Account{"op", 60046};
  identity_.users["odd"] = Account{"odd", 12345};
  identity_.offersHandshake = false;  // the status then comes from the logins alone
  Reinstall();
  // Flag p lets the silent attempt run, and the wrong password makes it fail, which is what brings
  // up the dialog.
  SaveLogin("dbadmin", "wrong", "p");
  CString notAuthenticated, notAdmin;
  notAuthenticated.LoadString(60047);
  notAdmin.LoadString(60046);
  std::vector<int> codesAtOpening;
  std::string user, password;
  std::vector<std::string> refusals;
  bool openAfterRefusals = false;
  int status = 0;
  int result = ConnectWithUser(&status, [&](HWND dialog) {
    // Copied before the first button press, so the list holds just what was sent without the user.
    for (const agentsim::Request& r : sim_.Requests()) codesAtOpening.push_back(r.code);
    user = ItemText(dialog, IDC_LOGIN_USER);
    password = ItemText(dialog, IDC_LOGIN_PASSWORD);
    // Sends the prefilled wrong password as it stands. This is the first of three refusals; the
    // other two come from accounts whose passwords are typed correctly.
    Press(dialog, IDOK);
    refusals.push_back(DismissRefusal());
    SetItemText(dialog, IDC_LOGIN_USER, "operator");
    SetItemText(dialog, IDC_LOGIN_PASSWORD, "op");
    Press(dialog, IDOK);
    refusals.push_back(DismissRefusal());
    SetItemText(dialog, IDC_LOGIN_USER, "odd");
    SetItemText(dialog, IDC_LOGIN_PASSWORD, "odd");
    Press(dialog, IDOK);
    refusals.push_back(DismissRefusal());
    openAfterRefusals = IsWindow(dialog) && IsWindowVisible(dialog);
    SetItemText(dialog, IDC_LOGIN_USER, "dbadmin");
    SetItemText(dialog, IDC_LOGIN_PASSWORD, "s3cret");
    // Ticked only for the last login, the one that is accepted and whose entry is checked below.
    SendMessageA(GetDlgItem(dialog, IDC_LOGIN_SAVE), BM_SETCHECK, BST_CHECKED, 0);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(std::vector<int>{2005}, codesAtOpening) << "the silent attempt came first";
  EXPECT_EQ("dbadmin", user) << "the refused entry fills the dialog";
  EXPECT_EQ("wrong", password);
  EXPECT_EQ((std::vector<std::string>{static_cast<const char*>(notAuthenticated), static_cast<const char*>(notAdmin),
                                      "The login failed, status 12345."}),
            refusals);
  EXPECT_TRUE(openAfterRefusals);
  ASSERT_EQ(0, result) << status;
  EXPECT_EQ(0, status) << "the accepted login's status, not the refused silent one's";
  NetrcEntry saved = ReadLogin();
  EXPECT_STREQ("dbadmin", saved.user);
  EXPECT_STREQ("s3cret", saved.password);
  EXPECT_STREQ("p", saved.flag);
  CString authenticated;
  EXPECT_EQ(0, cfGetAuthenticatedUserName(name_.c_str(), &authenticated));
  EXPECT_STREQ("dbadmin", authenticated);
}

TEST_F(LoginTest, SavingWithAnEmptyPasswordSavesFlagN) {
  identity_.users["guest"] = Account{""};
  Reinstall();
  int status = 0;
  int result = ConnectWithUser(&status, [&](HWND dialog) {
    SetItemText(dialog, IDC_LOGIN_USER, "guest");
    SetItemText(dialog, IDC_LOGIN_PASSWORD, "");
    SendMessageA(GetDlgItem(dialog, IDC_LOGIN_SAVE), BM_SETCHECK, BST_CHECKED, 0);
    Press(dialog, IDOK);
  });
  ASSERT_EQ(0, result) << status;
  NetrcEntry saved = ReadLogin();
  EXPECT_STREQ("guest", saved.user);
  EXPECT_STREQ("", saved.password);
  // The accepted login with a password was saved with p in the test before; the empty password
  // alone makes the difference here.
  EXPECT_STREQ("n", saved.flag);
}

TEST_F(LoginTest, WithNothingSavedTheDialogOffersTheLastDialogUserElseTheWindowsUser) {
  char windowsUser[UNLEN + 1] = "";
  DWORD length = sizeof windowsUser;
  ASSERT_TRUE(GetUserNameA(windowsUser, &length));
  // An empty last user makes the dialog fall back to the Windows user, cut to the 18 characters
  // that the user field holds.
  struct Case {
    const char* lastUser;
    const char* lastPassword;
    std::string user;
    std::string password;
  } cases[] = {{"lastone", "lastpw", "lastone", "lastpw"}, {"", "", std::string(windowsUser).substr(0, 18), ""}};
  int ended = 0;
  for (const Case& c : cases) {
    // The last dialog login is kept in the agent, which the tests share, so both fields are set
    // here and do not depend on what ran earlier.
    CopyField(TheAgent()->lastUserName, c.lastUser, sizeof TheAgent()->lastUserName);
    CopyField(TheAgent()->lastPassword, c.lastPassword, sizeof TheAgent()->lastPassword);
    std::string user, password;
    LogTail tail;
    int status = 0;
    int result = ConnectWithUser(&status, [&](HWND dialog) {
      user = ItemText(dialog, IDC_LOGIN_USER);
      password = ItemText(dialog, IDC_LOGIN_PASSWORD);
      Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(c.user, user);
    EXPECT_EQ(c.password, password);
    EXPECT_EQ(-1, result);
    EXPECT_EQ(7043, status) << "cancelled";
    EXPECT_EQ(0, ServerCount());
    EXPECT_EQ(0, ConnectionCount());
    EXPECT_TRUE(tail.Lines().empty()) << "a cancel is not a failure to log";
    // Each cancel must also end its session with the server: one ended session after the first
    // case, two after the second.
    EXPECT_TRUE(sim_.WaitForEndedSessions(++ended, 10000));
  }
  // Neither case sends anything: with no saved entry there is no silent attempt, and a cancel
  // sends no login.
  EXPECT_TRUE(RequestCodes().empty());
}

TEST_F(LoginTest, TheDialogCutsTheUserTo18AndThePasswordTo15Characters) {
  // The server knows only the cut forms, so the login passes only if the dialog cuts 21 typed
  // characters to 18 and 17 to 15 before it sends them.
  identity_.users["abcdefghijklmnopqr"] = Account{"fifteen-chars-x"};
  Reinstall();
  int status = 0;
  int result = ConnectWithUser(&status, [&](HWND dialog) {
    SetItemText(dialog, IDC_LOGIN_USER, "abcdefghijklmnopqrSTU");
    SetItemText(dialog, IDC_LOGIN_PASSWORD, "fifteen-chars-xYZ");
    Press(dialog, IDOK);
  });
  ASSERT_EQ(0, result) << status;
  EXPECT_STREQ("abcdefghijklmnopqr", TheAgent()->lastUserName);
  EXPECT_STREQ("fifteen-chars-x", TheAgent()->lastPassword);
  EXPECT_STREQ("abcdefghijklmnopqr", Server()->authenticatedUser);
}

// A server that goes away while the dialog of another one is open (the set-up
// holds the server table) is disconnected and announced once the set-up ends.
TEST_F(LoginTest, AServerGoingAwayWhileTheDialogIsOpenIsAnnouncedAfterIt) {
  const std::string other = "login_srv2";
  agentsim::Simulator otherSim;
  ASSERT_TRUE(otherSim.Start());
  HostsEntry entry{};
  lstrcpynA(entry.serverName, other.c_str(), sizeof entry.serverName);
  lstrcpynA(entry.host, "127.0.0.1", sizeof entry.host);
  // Each simulator listens on a port of its own, so the directory entry must carry this one's port
  // for the name to lead to it.
  lstrcpynA(entry.service, std::to_string(otherSim.Port()).c_str(), sizeof entry.service);
  ASSERT_EQ(0, VdrlRegSqlHostsAdd(nullptr, &entry));
  int status = 0;
  // No driver thread runs here to answer a dialog, so this connect has to manage in mode 1 without
  // one.
  ASSERT_EQ(0, cfConnectToServer(other.c_str(), &status, 1));
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, "STATIC", "lost servers", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  cfSetWindowForDisconnectNotification(&window);

  bool sent = false;
  int result = ConnectWithUser(&status, [&](HWND dialog) {
    sent = otherSim.GoAway(other);
    Sleep(500);  // the update waits for the server table meanwhile
    Press(dialog, IDCANCEL);
  });
  EXPECT_TRUE(sent);
  EXPECT_EQ(-1, result);
  EXPECT_EQ(7043, status);

  std::string lost;
  ULONGLONG deadline = GetTickCount64() + 10000;
  // The notice arrives as a message for a window of this thread, so the thread must fetch it from
  // its own queue; it gives up after 10 seconds.
  while (lost.empty() && GetTickCount64() < deadline) {
    MSG msg;
    while (PeekMessageA(&msg, window.m_hWnd, 0, 0, PM_REMOVE)) {
      if (msg.message != WM_DBSERVER_DISCONNECTED) continue;
      char* copy = reinterpret_cast<char*>(msg.wParam);
      lost = copy;
      // The message hands over a copy of the name that its receiver owns and must free with
      // delete[].
      delete[] copy;
    }
    // With no handles to wait for, this returns on new input or after 50 ms, so the loop neither
    // spins nor misses its deadline.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  // Taken back before the window is destroyed, so that no later notice goes to a dead window.
  cfSetWindowForDisconnectNotification(nullptr);
  window.DestroyWindow();
  EXPECT_EQ(other, lost);
  EXPECT_EQ(nullptr, TheAgent()->servers.Find(other.c_str()));
  otherSim.Stop();
  VdrlRegSqlHostsRemove(nullptr, other.c_str());
}

// What the dialog asked of WinHelp.
struct HelpCall {
  HWND window = nullptr;
  std::string file;
  UINT command = 0;
  std::vector<DWORD> block;
};
// The WinHelp hook is a plain function with no context argument, so it leaves its findings in this
// global.
HelpCall g_helpCall;

BOOL WINAPI RecordHelp(HWND window, LPCSTR file, UINT command, ULONG_PTR data) {
  g_helpCall.window = window;
  g_helpCall.file = file ? file : "";
  g_helpCall.command = command;
  const DWORD* block = reinterpret_cast<const DWORD*>(data);
  // Copies four DWORDs, so the data must point to at least that many: one pair of control ID and
  // help context, then the two zeros that end the list. The copy stays valid after the caller's
  // block is gone.
  g_helpCall.block.assign(block, block + 4);
  return TRUE;
}

TEST_F(LoginTest, HelpOnAControlOfTheDialogShowsItsTopicFromTheAgentsHelpFile) {
  RegistryGuard setup(HKEY_LOCAL_MACHINE, "Software\\Vendrel\\Orvane\\CurrentVersion\\Setup");
  setup.Set("PathName", "C:\\Orvane");
  // Has to follow the registry change, since it builds the help file's path from PathName.
  SetUpLoginHelp();
  AFX_WINHELP_PROC previous = AfxSetWinHelpProc(RecordHelp);
  g_helpCall = HelpCall();
  HWND userEdit = nullptr;
  int status = 0;
  ConnectWithUser(&status, [&](HWND dialog) {
    userEdit = GetDlgItem(dialog, IDC_LOGIN_USER);
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = IDC_LOGIN_USER;
    info.hItemHandle = userEdit;
    // Sent and not posted, because info is a local of this lambda and must outlive the handling.
    SendMessageA(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    // The checks still expect the control's topic afterwards, so this message must not replace the
    // recorded call with another.
    SendMessageA(dialog, WM_COMMANDHELP, 0, 0);
    Press(dialog, IDCANCEL);
  });
  // The hook and the help file are shared by the whole process, so both are set back for the tests
  // that follow.
  AfxSetWinHelpProc(previous);
  LoginHelp()->SetHelpFile("");
  EXPECT_EQ(userEdit, g_helpCall.window) << "shown beside the control";
  EXPECT_EQ("C:\\Orvane\\help\\admagent.hlp", g_helpCall.file);
  EXPECT_EQ(static_cast<UINT>(HELP_WM_HELP), g_helpCall.command);
  EXPECT_EQ((std::vector<DWORD>{IDC_LOGIN_USER, 0x90002, 0, 0}), g_helpCall.block);
  EXPECT_EQ(7043, status);
}

TEST(LoginHelp, TheHelpFileLiesUnderTheInstallationFolder) {
  const char* key = "Software\\Vendrel\\Orvane\\CurrentVersion\\Setup";
  RegistryGuard setup(HKEY_LOCAL_MACHINE, key);
  setup.Remove("PathName");
  MoxHelp* help = LoginHelp();
  // Clears a path that an earlier test may have left, which would otherwise hide whether the
  // set-up filled it in.
  help->SetHelpFile("");
  SetUpLoginHelp();
  EXPECT_STREQ("", help->GetHelpFile()) << "no installation folder: no help file";
  setup.Set("PathName", "C:\\Orvane");
  SetUpLoginHelp();
  EXPECT_STREQ("C:\\Orvane\\help\\admagent.hlp", help->GetHelpFile());
}

TEST(LoginHelp, TheDialogsControlsHaveTheirHelpContexts) {
  NetrcEntry entry{};
  // The dialog is never shown; the lookup needs only the object and a control ID. The prompt has
  // no topic and gives 0.
  LoginDialog dialog(LoginHelp(), &entry, "any");
  struct Case {
    int control;
    DWORD help;
  } cases[] = {{IDC_LOGIN_USER, 0x90002}, {IDC_LOGIN_PASSWORD, 0x90003}, {IDOK, 0x90004},
               {IDCANCEL, 0x90005},       {IDC_LOGIN_SAVE, 0x90006},     {IDC_LOGIN_PROMPT, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.help, LoginHelp()->GetDialogContextHelpID(&dialog, c.control)) << c.control;
  EXPECT_EQ(LoginHelp(), dialog.GetHelpContext());
  EXPECT_EQ(150, dialog.GetID());
}

}  // namespace
