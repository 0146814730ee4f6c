// The tour's Overview: the selected server's details and engine state against
// prod's simulator, and changing the engine state under its lock (held by
// another console first), with a look at the dialog's context help.
#include "console_app.h"
#include "console_ids.h"
#include "tour/tour_context.h"

namespace tour {

namespace {

// Reads each cell once, without waiting, so prod must be selected and its details loaded
// beforehand. Column 1 of the details holds the values, and the row numbers are fixed by the
// list's layout.
void CheckDetails(TourContext& tour) {
  HWND details = tour.Item(kOverview, IDC_DETAILS);
  TourChecks& checks = tour.Checks();
  checks.Equal("prod", UiDriver::ListCell(details, 0, 1), "Overview names the server");
  checks.Equal("simhost", UiDriver::ListCell(details, 2, 1), "Overview shows the Server Agent's machine");
  checks.Equal("2.0 (version handshake made)", UiDriver::ListCell(details, 3, 1), "Overview shows the agent's version");
  checks.Equal("9.40.UC1", UiDriver::ListCell(details, 4, 1), "Overview shows the database server's version");
  checks.Equal("TPQ", UiDriver::ListCell(details, 5, 1), "Overview shows the server type");
  checks.Equal(TourServers::kUser, UiDriver::ListCell(details, 7, 1), "Overview shows the user logged in");
  // Only the number comes from the simulator: a report of engine=5 makes the expected text
  // "On-Line (5)". Any other state fails, since the name is fixed.
  const std::string engine = tour.Servers().Prod().Report().Get("engine");
  checks.Equal("On-Line (" + engine + ")", UiDriver::ItemText(tour.View(kOverview), IDC_ENGINE_TEXT),
               "the engine state is the simulator's");
  // The whole list is compared in alphabetical order, not in the order the servers were started;
  // an extra server in the directory would fail it too.
  checks.Equal("archive,prod,test", TourContext::Joined(UiDriver::ListColumn(tour.Item(kOverview, IDC_SERVERS), 0)),
               "the server list holds the host directory's servers");
}

// Right-click, "What's This?" (its mnemonic): the help text beside the control.
void CheckContextHelp(TourContext& tour, HWND dialog, int controlID, DWORD helpID, const char* shot) {
  UiDriver& ui = tour.Ui();
  ui.ClickCenter(GetDlgItem(dialog, controlID), true);
  HWND menu = nullptr;
  // #32768 is the window class Windows gives to its menus.
  WaitUntil([&] { return (menu = ui.FindTopLevelOfClass("#32768")) != nullptr; }, 5000);
  tour.Checks().Check(menu != nullptr, "a right-click opens the context menu");
  // Sent as a plain key, so the menu must be open by now to take it as the mnemonic.
  ui.Key('W');
  HWND popup = nullptr;
  WaitUntil([&] { return (popup = ConsoleHelp::Popup()) != nullptr; }, 5000);
  // The last request is read once the pop-up is there, so it is the one this key caused.
  const ConsoleHelp::Request request = ConsoleHelp::LastRequest();
  tour.Checks().Check(popup && request.command == HELP_WM_HELP && request.helpID == helpID,
                      "What's This? asks the WinHelp seam for the control's help and shows it");
  if (!popup) return;
  tour.Checks().Equal(tour.HelpText(helpID), UiDriver::Text(popup), "the help pop-up shows the control's help text");
  tour.ShotOf({dialog, popup}, shot);
  // Clicks another control of the same dialog, which closes the help but leaves the dialog open
  // for the steps that follow.
  ui.ClickCenter(GetDlgItem(dialog, IDC_CURRENT_STATE));
  tour.Checks().Check(ui.WaitGone(popup), "a click closes the help");
}

}  // namespace

// Needs the engine lock of prod to be held by operator@ops-desk at the start. It then follows the
// lock from refused, through taken, to free again, and leaves prod's engine in state 2.
void TourOverview(TourContext& tour) {
  tour.Checks().Say("Overview");
  CheckDetails(tour);
  tour.Shot(tour.Frame(), "01-overview");

  UiDriver& ui = tour.Ui();
  ui.ClickItem(tour.View(kOverview), IDC_CHANGE_STATE);
  HWND dialog = tour.Dialog("Change Engine State");
  if (!dialog) return;
  // find(...) == 0 means the text begins with the holder's name. OK must be disabled as well, so
  // that a state cannot be changed without the lock.
  tour.Checks().Check(UiDriver::ItemText(dialog, IDC_LOCK_TEXT).find("operator on ops-desk holds") == 0 &&
                          !IsWindowEnabled(GetDlgItem(dialog, IDOK)),
                      "the engine lock is refused while another console holds it, and says who");
  tour.Shot(dialog, "02-engine-state-locked");
  tour.Servers().Prod().Send("engine-unlock");
  // Try Again must not be clicked before the simulator has let go of the lock, or it would be
  // refused once more. A timeout here is not checked itself, but shows in the check after the
  // click.
  WaitUntil([&] { return tour.Servers().Prod().Report().Get("engine-lock") == "-"; });
  ui.ClickItem(dialog, IDC_TRY_AGAIN);
  // Neither "-" (free) nor the earlier holder will do: the name left over must be this console's,
  // and it is printed with the verdict.
  const std::string holder = tour.Servers().Prod().Report().Get("engine-lock");
  tour.Checks().Check(IsWindowEnabled(GetDlgItem(dialog, IDOK)) && holder != "-" && holder != "operator@ops-desk",
                      "once the other console let go, this console holds the lock (" + holder + ")");
  CheckContextHelp(tour, dialog, IDC_STATE_LIST, IDH_FIRST + 60, "03-context-help");
  // Entries count from 0, and this one is the state that the Overview must show below as
  // "Quiescent (2)".
  ui.ClickListBoxEntry(GetDlgItem(dialog, IDC_STATE_LIST), 2);
  tour.Shot(dialog, "04-engine-state");
  tour.CloseWith(dialog, IDOK);
  // The view is polled because the new text arrives from the server some time after the dialog has
  // closed.
  tour.Checks().Check(WaitUntil([&] {
                        return UiDriver::ItemText(tour.View(kOverview), IDC_ENGINE_TEXT) == "Quiescent (2)";
                      }),
                      "the change comes back from the Server Agent and shows");
  // A new report is needed, as a ServerState is a snapshot and does not follow the simulator.
  const ServerState prod = tour.Servers().Prod().Report();
  tour.Checks().Check(prod.Get("engine") == "2" && prod.Get("engine-lock") == "-",
                      "the simulator's engine is in state 2 and its lock is free again");
}

}  // namespace tour
