// What every part of the tour works with: the console (its windows, read and
// driven as a user would), the simulated servers, the checks and the
// screenshots, and the steps the parts share (a tab, a server in the picker,
// a dialog's screenshot).
#pragma once
#include <string>

#include "tour/screenshot.h"
#include "tour/tour_checks.h"
#include "tour/tour_servers.h"
#include "tour/ui_driver.h"

class ConsoleApp;
class LoopMeter;

namespace tour {

// The views, in the tabs' order.
enum ViewIndex { kOverview, kSessions, kAlerts, kStorage, kBackups, kReports };

class TourContext {
 public:
  TourContext(ConsoleApp& app, TourServers& servers, Screenshots& shots, TourChecks& checks, LoopMeter& meter);

  ConsoleApp& App() { return app_; }
  TourServers& Servers() { return servers_; }
  TourChecks& Checks() { return checks_; }
  UiDriver& Ui() { return ui_; }
  LoopMeter& Meter() { return meter_; }

  HWND Frame() const;
  HWND View(ViewIndex view) const;
  HWND Item(ViewIndex view, int id) const { return GetDlgItem(View(view), id); }
  // Clicks the view's tab; false when the view did not come.
  bool ShowView(ViewIndex view);
  // Chooses the server in the picker (drop-down, click); false when it did not become the selection.
  bool ChooseServer(const std::string& name);
  // The connection text the Overview's server list shows for the server.
  std::string LinkOf(const std::string& name);
  bool WaitForLink(const std::string& name, const std::string& prefix, DWORD timeoutMs = 15000);
  // The note line of a view.
  std::string Note(ViewIndex view) const { return UiDriver::ItemText(View(view), kNoteID); }

  // Saves the window as NAME.png and records the check.
  void Shot(HWND window, const char* name);
  // The same for the rectangle that holds all the windows.
  void ShotOf(std::initializer_list<HWND> windows, const char* name);
  // The console's help text of a help ID.
  static std::string HelpText(DWORD helpID);
  // Waits for a dialog of that caption; checks that it came.
  HWND Dialog(const std::string& caption, DWORD timeoutMs = 10000);
  // Clicks a dialog's button and checks that the dialog went.
  void CloseWith(HWND dialog, int buttonID);

  // Waits until the list shows exactly those first-column texts (joined by commas).
  bool WaitForColumn(HWND list, int column, const std::string& joined, DWORD timeoutMs = 10000);
  static std::string Joined(const std::vector<std::string>& texts);

 private:
  static const int kNoteID;

  ConsoleApp& app_;
  TourServers& servers_;
  Screenshots& shots_;
  TourChecks& checks_;
  LoopMeter& meter_;
  UiDriver ui_;
};

// The parts of the tour, in the order it takes them.
void TourOverview(TourContext& tour);
void TourSessions(TourContext& tour);
void TourAlerts(TourContext& tour);
void TourStorage(TourContext& tour);
void TourBackups(TourContext& tour);
void TourReports(TourContext& tour);
void TourConnections(TourContext& tour);
void TourManyServers(TourContext& tour, int count);

}  // namespace tour
