// The tour's connections: the about box and the help topics from the Help
// menu, the server picker dropped down, a server stopped (shown lost at once)
// and started again (connected again by itself after its back-off, its
// subscriptions renewed), and a server without a saved login logged in to
// through the login dialog.
#include "console_app.h"
#include "console_ids.h"
#include "tour/tour_context.h"

namespace tour {

namespace {

// Works from the frame's menus alone. A missing about box skips only its own steps, but a missing
// help pop-up ends the function, since nothing would be left to photograph or close.
void HelpMenu(TourContext& tour) {
  UiDriver& ui = tour.Ui();
  ui.MenuCommand(tour.Frame(), 'H', 'A');
  if (HWND about = tour.Dialog("About Orvane Administration Console")) {
    tour.Shot(about, "23-about");
    ui.Key(VK_ESCAPE);
    tour.Checks().Check(ui.WaitGone(about), "Escape closes the about box");
  }
  ui.MenuCommand(tour.Frame(), 'H', 'H');
  HWND popup = nullptr;
  // The assignment inside the condition keeps the handle that ended the wait; on a timeout popup
  // stays null and the check below fails.
  WaitUntil([&] { return (popup = ConsoleHelp::Popup()) != nullptr; }, 5000);
  tour.Checks().Check(popup && ConsoleHelp::LastRequest().command == HELP_FINDER,
                      "Help Topics goes through the WinHelp seam to the help viewer");
  if (!popup) return;
  tour.ShotOf({tour.Frame(), popup}, "24-help-topics");
  // The pop-up is put away by a click elsewhere in the console. It must be gone before the next
  // step clicks in the picker.
  ui.ClickCenter(tour.Item(kOverview, IDC_ENGINE_TEXT));
  ui.WaitGone(popup);
}

void PickerShot(TourContext& tour) {
  HWND combo = tour.App().Frame()->Picker().Control().m_hWnd;
  HWND button = FindWindowExA(combo, nullptr, "Button", nullptr);
  // Without a Button child, the combo itself takes the click.
  tour.Ui().ClickCenter(button ? button : combo);
  HWND dropDown = nullptr;
  WaitUntil([&] { return (dropDown = tour.Ui().FindTopLevelOfClass(IBKGNDWINDOW_CLASS)) != nullptr; }, 5000);
  tour.Checks().Check(dropDown != nullptr, "the server picker drops down its tree of servers and databases");
  if (!dropDown) return;
  tour.ShotOf({tour.Frame(), dropDown}, "25-server-picker");
  // The same click that opened the list closes it again, so the selection is left as it was and
  // StopAndStart finds the picker closed.
  tour.Ui().ClickCenter(button ? button : combo);
  tour.Ui().WaitGone(dropDown);
}

// Walks one server through Connected, Lost, Reconnecting and Connected again. Each wait builds on
// the state reached by the one before, so the order cannot change.
void StopAndStart(TourContext& tour) {
  SimulatedServer& test = tour.Servers().Test();
  TourChecks& checks = tour.Checks();
  checks.Check(tour.ChooseServer("test"), "test is chosen in the picker");
  // The restart must use the same port: the host directory still names test with it, and Start
  // without a port would take a free one that the console does not know.
  const int port = test.Port();
  test.Stop();
  // Taken once Stop has returned, so the time printed leaves out how long the simulator took to
  // end. It includes the polling of WaitForLink.
  const ULONGLONG stopped = GetTickCount64();
  checks.Check(tour.WaitForLink("test", "Lost", 3000), "a stopped server is shown lost at once");
  char after[64];
  snprintf(after, sizeof after, "(after %llu ms)", GetTickCount64() - stopped);
  checks.Say(std::string("test was shown lost ") + after);
  tour.Shot(tour.Frame(), "26-server-lost");
  checks.Check(tour.WaitForLink("test", "Reconnecting in", 8000), "while it stays away the console waits longer each time");
  checks.Check(test.Start(TourServers::kUser, tour.Servers().Password(), port), "test's simulator starts again");
  // Far more than the default 15 seconds, because the console may be in the middle of a long
  // back-off when the simulator returns.
  checks.Check(tour.WaitForLink("test", "Connected", 40000), "the console connects to it again by itself");
  // The change is made only after the reconnection, so the new text can reach the Overview only
  // over the new connection. The Overview shows test because it was chosen at the start.
  test.Send("engine-state 6");
  checks.Check(WaitUntil([&] {
                 return UiDriver::ItemText(tour.View(kOverview), IDC_ENGINE_TEXT) == "Single-User (6)";
               }),
               "its subscriptions are made again: a change it pushes shows");
  tour.Shot(tour.Frame(), "27-server-reconnected");
}

// Needs archive to have no saved login, otherwise the connect command would have no reason to ask
// for one.
void LogIn(TourContext& tour) {
  UiDriver& ui = tour.Ui();
  tour.Checks().Check(tour.ChooseServer("archive"), "archive is chosen in the picker");
  ui.MenuCommand(tour.Frame(), 'S', 'C');
  HWND login = tour.Dialog("User Login");
  // The keystrokes below name no window, so without the dialog they would go to whatever has the
  // focus.
  if (!login) return;
  // Typing starts in the field that has the focus when the dialog opens, and one Tab leads from
  // the user to the password.
  ui.Type(TourServers::kUser);
  ui.Key(VK_TAB);
  ui.Type(tour.Servers().Password());
  tour.Shot(login, "28-login");
  ui.Key(VK_RETURN);
  tour.Checks().Check(ui.WaitGone(login), "the login dialog closes on a good login");
  tour.Checks().Check(tour.WaitForLink("archive", "Connected"), "archive is connected once logged in");
  tour.Checks().Check(WaitUntil([&] {
                        // Row 7 of the details is the user, the same cell that CheckDetails reads
                        // for prod.
                        return UiDriver::ListCell(tour.Item(kOverview, IDC_DETAILS), 7, 1) == TourServers::kUser;
                      }),
                      "the Overview shows the user of the login");
}

}  // namespace

// The Overview comes first because the help step clicks on it and the later steps read its server
// list. LogIn runs last and leaves archive selected.
void TourConnections(TourContext& tour) {
  tour.Checks().Say("Connections");
  tour.Checks().Check(tour.ShowView(kOverview), "the Overview tab shows its view");
  HelpMenu(tour);
  PickerShot(tour);
  StopAndStart(tour);
  LogIn(tour);
}

}  // namespace tour
