// The login dialog of an interactive connect, on the display: what it shows,
// refusals, saving, cancelling. The connect runs on the test's thread (which
// owns the dialog); a driver thread plays the user.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "agent/admagent.h"
#include "agent/core/client_agent.h"
#include "agent/core/process_objects.h"
#include "agent/login/login_dialog.h"
#include "agent/res/login_ids.h"
#include "connect_fixture.h"
#include "log_tail.h"

namespace {

using agentsim::Account;

// A dialog or message box once it is shown, that is, once it is initialised.
HWND WaitForWindow(const char* caption) {
  // The driver thread starts before the connect has made its dialog, so the window is polled for:
  // 500 tries 20 ms apart give about ten seconds, after which null tells the caller that nothing
  // appeared. Dialogs and message boxes share the window class #32770, so the caption alone tells
  // them apart.
  for (int i = 0; i < 500; ++i) {
    HWND window = FindWindowA("#32770", caption);
    if (window && IsWindowVisible(window)) return window;
    Sleep(20);
  }
  return nullptr;
}

std::string Text(HWND window) {
  // Starts empty so that a control that does not exist reads as "". Text beyond 511 characters is
  // cut off.
  char text[512] = "";
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

std::string ItemText(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }

void SetItemText(HWND dialog, int id, const char* text) {
  SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void Press(HWND dialog, int id) {
  // Posted, not sent: a send would hold the driver thread until the dialog had handled the click,
  // and a handler that shows a message box would then wait for the very thread that has to dismiss
  // it.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// What the user saw of a refusal: the message box's text (gone once read).
std::string DismissRefusal() {
  HWND box = WaitForWindow("User Login Failure");
  // A box that never comes yields a text that no expected refusal equals, so the comparison fails
  // with a readable reason.
  if (!box) return "<no message box>";
  // 0xFFFF is the control id Windows gives the text of a message box.
  std::string text = ItemText(box, 0xFFFF);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  // Waits up to about five seconds for the box to be gone. Otherwise the next call could find this
  // same box by its caption and report the old refusal again.
  for (int i = 0; i < 250 && IsWindow(box); ++i) Sleep(20);
  return text;
}

class LoginTest : public ConnectFixture {
 protected:
  LoginTest() : ConnectFixture("login_srv", "127.0.0.1") {}

  // Connects in mode 0 while play() drives the dialog from another thread.
  int ConnectWithUser(int* status, const std::function<void(HWND)>& play) {
    // Started before the connect, because the connect does not return while its dialog is open. If
    // no dialog appears, play() is not run and the caller's variables keep their starting values.
    std::thread user([&] {
      HWND dialog = WaitForWindow("User Login");
      if (!dialog) return;
      play(dialog);
    });
    *status = -5;
    int result = cfConnectToServer(name_.c_str(), status, 0);
    // play() writes to the caller's locals by reference, so the thread must have ended before the
    // caller reads them or leaves their scope.
    user.join();
    return result;
  }

  std::string Prompt() const {
    return "Please type your user name and password for the " + name_ + " database server.";
  }
};

TEST_F(LoginTest, ASavedEntryWithFlagYOpensTheDialogPrefilledWithoutASilentAttempt) {
  // Flag y is what holds back the silent attempt; the next test saves flag p and sees a 2005
  // before the dialog opens.
  SaveLogin("dbadmin", "s3cret", "y");
  std::string prompt, user, password;
  // The starting values here and below differ from the expected ones, so a driver that never ran
  // fails the checks.
  size_t requestsSeen = 99;
  HWND focus = nullptr, userEdit = nullptr;
  DWORD selStart = 1, selEnd = 0;
  int status = 0;
  int result = ConnectWithUser(&status, [&](HWND dialog) {
    requestsSeen = sim_.Requests().size();
    prompt = ItemText(dialog, IDC_LOGIN_PROMPT);
    user = ItemText(dialog, IDC_LOGIN_USER);
    password = ItemText(dialog, IDC_LOGIN_PASSWORD);
    userEdit = GetDlgItem(dialog, IDC_LOGIN_USER);
    // GetFocus would report on the calling thread only, and the focus belongs to the thread that
    // owns the dialog, so that thread is asked about by its id.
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
  EXPECT_EQ(0u, selStart);
  // "dbadmin" has seven characters, so a full selection runs from 0 to 7.
  EXPECT_EQ(7u, selEnd) << "the whole user name is selected";
  ASSERT_EQ(0, result) << status;
  EXPECT_EQ((std::vector<int>{2005, 2008}), RequestCodes());
  EXPECT_STREQ("dbadmin", TheAgent()->lastUserName);
  EXPECT_STREQ("y", ReadLogin().flag) << "not saved: the entry stays as it was";
}

TEST_F(LoginTest, ARefusedSilentLoginFallsBackToTheDialogWhichShowsEachRefusalAndStaysOpen) {
  // The password "op" is right, yet this account is refused with 60046. That gives a second kind
  // of refusal beside the wrong password, which ends in 60047.
  identity_.users["operator"] = Account{"op", 60046};
  Reinstall();
  SaveLogin("dbadmin", "wrong", "p");
  CString notAuthenticated, notAdmin;
  // The refusal's number is also the id of its text in the string resources, so the expected texts
  // are loaded by number.
  notAuthenticated.LoadString(60047);
  notAdmin.LoadString(60046);
  std::vector<int> codesAtOpening;
  std::string user, password;
  std::vector<std::string> refusals;
  bool openAfterRefusals = false;
  int status = 0;
  int result = ConnectWithUser(&status, [&](HWND dialog) {
    // Copied before the first press, while the connect waits in the dialog, so only what was sent
    // before the dialog opened can be in the list.
    for (const agentsim::Request& r : sim_.Requests()) codesAtOpening.push_back(r.code);
    user = ItemText(dialog, IDC_LOGIN_USER);
    password = ItemText(dialog, IDC_LOGIN_PASSWORD);
    // The prefilled "wrong" goes out unchanged and draws the first refusal. Each box must be
    // dismissed before the next fields are set, since the refusals are compared in order.
    Press(dialog, IDOK);
    refusals.push_back(DismissRefusal());
    SetItemText(dialog, IDC_LOGIN_USER, "operator");
    SetItemText(dialog, IDC_LOGIN_PASSWORD, "op");
    Press(dialog, IDOK);
    refusals.push_back(DismissRefusal());
    openAfterRefusals = IsWindow(dialog) && IsWindowVisible(dialog);
    SetItemText(dialog, IDC_LOGIN_USER, "dbadmin");
    SetItemText(dialog, IDC_LOGIN_PASSWORD, "s3cret");
    // BM_SETCHECK sends the dialog no click notification, so this relies on the dialog reading the
    // box's state when OK is handled.
    SendMessageA(GetDlgItem(dialog, IDC_LOGIN_SAVE), BM_SETCHECK, BST_CHECKED, 0);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(std::vector<int>{2005}, codesAtOpening) << "the silent attempt came first";
  EXPECT_EQ("dbadmin", user) << "the refused entry fills the dialog";
  EXPECT_EQ("wrong", password);
  EXPECT_EQ((std::vector<std::string>{static_cast<const char*>(notAuthenticated), static_cast<const char*>(notAdmin)}),
            refusals);
  EXPECT_TRUE(openAfterRefusals);
  ASSERT_EQ(0, result) << status;
  EXPECT_EQ(0, status);
  // The accepted login replaces the refused one: the password goes from "wrong" to "s3cret", and
  // the flag is p because the password is not empty.
  NetrcEntry saved = ReadLogin();
  EXPECT_STREQ("dbadmin", saved.user);
  EXPECT_STREQ("s3cret", saved.password);
  EXPECT_STREQ("p", saved.flag);
  CString authenticated;
  EXPECT_EQ(0, cfGetAuthenticatedUserName(name_.c_str(), &authenticated));
  EXPECT_STREQ("dbadmin", authenticated);
}

TEST_F(LoginTest, SavingWithAnEmptyPasswordSavesFlagN) {
  // The account's password is empty, so the login succeeds and the save is reached; only the flag
  // then differs from the p of a login saved with a password.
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
  EXPECT_STREQ("n", saved.flag);
}

TEST_F(LoginTest, WithNothingSavedTheDialogOffersTheLastDialogUserAndCancelLeavesNothing) {
  // Puts a login in the agent's memory as if an earlier dialog had left it there. Nothing is saved
  // for this server, so these two fields are the only source for the prefill.
  CopyField(TheAgent()->lastUserName, "lastone", sizeof TheAgent()->lastUserName);
  CopyField(TheAgent()->lastPassword, "lastpw", sizeof TheAgent()->lastPassword);
  std::string user, password;
  LogTail tail;
  int status = 0;
  int result = ConnectWithUser(&status, [&](HWND dialog) {
    user = ItemText(dialog, IDC_LOGIN_USER);
    password = ItemText(dialog, IDC_LOGIN_PASSWORD);
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ("lastone", user);
  EXPECT_EQ("lastpw", password);
  EXPECT_EQ(-1, result);
  EXPECT_EQ(7043, status);
  EXPECT_EQ(0, ServerCount());
  EXPECT_EQ(0, ConnectionCount());
  EXPECT_TRUE(tail.Lines().empty()) << "a cancel is not a failure to log";
  // The connection was opened before the dialog was shown, so the simulator has one session to see
  // end. It notices this on its own time, hence the wait of up to ten seconds before the requests
  // are checked.
  EXPECT_TRUE(sim_.WaitForEndedSessions(1, 10000));
  EXPECT_TRUE(RequestCodes().empty());
}

TEST(LoginHelp, TheDialogsControlsHaveTheirHelpContexts) {
  NetrcEntry entry{};
  // The dialog is only constructed, not shown: the help id is looked up from the control's number,
  // so no window is needed. The prompt is in the table with 0, meaning it has no help.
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
