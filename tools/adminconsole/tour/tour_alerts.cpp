// The tour's Alerts: the outstanding alerts against the simulator, a new one
// as it fires, clearing one, and the alert setup edited in its property sheet.
#include <windows.h>

#include <commctrl.h>

#include "console_ids.h"
#include "tour/tour_context.h"

namespace tour {

namespace {

// The first column of the list joined with commas, such as "1,2", the same form in which the
// simulator reports its alerts, so the two compare as text.
std::string AlertIds(TourContext& tour) {
  return TourContext::Joined(UiDriver::ListColumn(tour.Item(kAlerts, IDC_ALERTS), 0));
}

// The page of a sheet that holds the control.
HWND PageWith(HWND sheet, int controlID) {
  // A property sheet keeps the pages already visited as hidden children, so having the control is
  // not enough: the page must also be visible to be the current one.
  for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgItem(child, controlID) && IsWindowVisible(child)) return child;
  return nullptr;
}

// The rectangle comes in the tab control's own coordinates, and the click goes to its middle: a
// tab from 60 to 120 is clicked at 90. The message carries a pointer, which works because the
// sheet is in this process.
void ClickSheetTab(TourContext& tour, HWND sheet, int index) {
  HWND tabs = FindWindowExA(sheet, nullptr, WC_TABCONTROLA, nullptr);
  RECT tab{};
  SendMessageA(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&tab));
  tour.Ui().Click(tabs, {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
}

// Expects setup 1001 in the first row, enabled, with a threshold of 90 and dbadmin as its one
// user. If the sheet or a page does not come up, it returns early; the new values are then not
// confirmed with OK, and the checks after it in TourAlerts do not find them.
void EditSetup(TourContext& tour) {
  HWND setups = tour.Item(kAlerts, IDC_SETUPS);
  tour.Ui().ClickListRow(setups, 0);
  tour.Ui().ClickItem(tour.View(kAlerts), IDC_EDIT_SETUP);
  HWND sheet = tour.Dialog("Alert Setup 1001 on prod");
  if (!sheet) return;
  HWND condition = PageWith(sheet, IDC_SETUP_THRESHOLD);
  tour.Checks().Check(condition && IsDlgButtonChecked(condition, IDC_SETUP_ENABLED) &&
                          UiDriver::ItemText(condition, IDC_SETUP_THRESHOLD) == "90",
                      "the sheet's first page shows the setup as the server has it");
  if (!condition) return;
  tour.Ui().ReplaceText(GetDlgItem(condition, IDC_SETUP_THRESHOLD), "80");
  tour.Shot(sheet, "10-setup-condition");
  ClickSheetTab(tour, sheet, 1);
  HWND notify = nullptr;
  // A page is created when its tab is first chosen, so it is waited for up to five seconds. The
  // condition also stores the window found, for use after the wait.
  WaitUntil([&] { return (notify = PageWith(sheet, IDC_SETUP_NEW_USER)) != nullptr; }, 5000);
  tour.Checks().Check(notify != nullptr, "the sheet's second tab shows the notification page");
  if (!notify) return;
  // The click puts the focus into the field, where the typed text then goes.
  tour.Ui().ClickItem(notify, IDC_SETUP_NEW_USER);
  tour.Ui().Type("ops");
  tour.Ui().ClickItem(notify, IDC_SETUP_ADD_USER);
  tour.Checks().Equal("dbadmin,ops", TourContext::Joined(UiDriver::ListBoxEntries(GetDlgItem(notify, IDC_SETUP_USERS))),
                      "the user added is listed");
  tour.Shot(sheet, "11-setup-notify");
  tour.CloseWith(sheet, IDOK);
}

}  // namespace

void TourAlerts(TourContext& tour) {
  tour.Checks().Say("Alerts");
  TourChecks& checks = tour.Checks();
  SimulatedServer& prod = tour.Servers().Prod();
  checks.Check(tour.ShowView(kAlerts), "the Alerts tab shows its view");
  checks.Check(WaitUntil([&] { return AlertIds(tour) == prod.Report().Get("alerts"); }), "the alerts are the simulator's");
  checks.Equal("Log file logical log 3 is full", UiDriver::ListCell(tour.Item(kAlerts, IDC_ALERTS), 0, 4),
               "an alert's message is the console's format of its type");

  prod.Send("alert-fire 2 1001 2 \"datasp\" 95");
  // Only the console's list is waited for. The server is asked once, after the list shows both
  // alerts.
  checks.Check(WaitUntil([&] { return AlertIds(tour) == "1,2"; }) && prod.Report().Get("alerts") == "1,2",
               "an alert the server raises appears at once");
  // The text and number fired above, "datasp" and 95, must both turn up in the message.
  checks.Equal("Space datasp is 95% full", UiDriver::ListCell(tour.Item(kAlerts, IDC_ALERTS), 1, 4),
               "the new alert's message carries its text and number");
  tour.Shot(tour.Frame(), "09-alerts");

  tour.Ui().ClickListRow(tour.Item(kAlerts, IDC_ALERTS), 0);
  tour.Ui().ClickItem(tour.View(kAlerts), IDC_CLEAR_ALERT);
  // The first row, alert 1, was cleared, so 2 has to be left on both sides.
  checks.Check(WaitUntil([&] { return AlertIds(tour) == "2" && prod.Report().Get("alerts") == "2"; }),
               "a cleared alert leaves the list and the server");

  EditSetup(tour);
  // 80 is the threshold typed on the first page, and dbadmin+ops are the users listed on the
  // second. Both pages must therefore have been applied by the one OK.
  checks.Check(WaitUntil([&] { return prod.Report().Get("setups") == "1001:1:80:dbadmin+ops"; }),
               "the setup changed in the sheet reaches the server");
  // The check before looked at the server only; this one shows that the console has read its list
  // again.
  checks.Check(WaitUntil([&] { return UiDriver::ListCell(tour.Item(kAlerts, IDC_SETUPS), 0, 2) == "80"; }),
               "the setups read again show the change");
}

}  // namespace tour
