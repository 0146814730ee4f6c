// The tour's part of many servers: farms of sample servers join the host
// directory, the console reads it again (Server menu), connects them all in
// its idle time and keeps up with their pushes while the user works; the
// longest time the console's loop is kept from its queue is measured while
// they connect and while they are connected.
#include <windows.h>

#include <commctrl.h>

#include <set>

#include "console_app.h"
#include "console_ids.h"
#include "tour/loop_meter.h"
#include "tour/tour_context.h"

namespace tour {

namespace {

const double kTargetMs = 100;
const DWORD kBusyMs = 6000;
const DWORD kPushEveryMs = 500;

const DWORD kConnectAllMs = 120000;

// How many of the names the server list shows connected. Other programs may
// have named servers of their own in the directory meanwhile: only the tour's
// are counted.
size_t ConnectedOf(HWND list, const std::set<std::string>& names) {
  const std::vector<std::string> rows = UiDriver::ListColumn(list, 0);
  const std::vector<std::string> links = UiDriver::ListColumn(list, 1);
  size_t connected = 0;
  for (size_t i = 0; i < rows.size() && i < links.size(); ++i)
    connected += names.count(rows[i]) && links[i].compare(0, 9, "Connected") == 0 ? 1 : 0;
  return connected;
}

std::string Figure(double ms) {
  char text[32];
  snprintf(text, sizeof text, "%.1f ms", ms);
  return text;
}

// Every server pushes an engine state twice a second for a while.
void Pushed(TourContext& tour) {
  for (int round = 0; round < static_cast<int>(kBusyMs / kPushEveryMs); ++round) {
    tour.Servers().SendToFarm(round % 2 ? "engine-state 5" : "engine-state 6");
    Sleep(kPushEveryMs);
  }
  tour.Servers().SendToFarm("engine-state 5");
}

// The user goes through views and servers.
void Worked(TourContext& tour, const std::vector<std::string>& names) {
  for (int round = 0; round < 6; ++round) {
    tour.ShowView(round % 2 ? kSessions : kOverview);
    tour.ChooseServer(names[static_cast<size_t>(round) * names.size() / 6]);
  }
}

}  // namespace

void TourManyServers(TourContext& tour, int count) {
  tour.Checks().Say("Many servers: " + std::to_string(count) + " more");
  TourChecks& checks = tour.Checks();
  if (!checks.Check(tour.Servers().StartFarm(count), "the farms of sample servers run and are named in the directory"))
    return;
  const std::vector<std::string> names = tour.Servers().FarmNames();
  std::set<std::string> everyone(names.begin(), names.end());
  everyone.insert({"prod", "test", "archive"});
  const size_t all = everyone.size();
  HWND servers = tour.Item(kOverview, IDC_SERVERS);
  tour.ShowView(kOverview);
  // Measured from the menu's Reload command on: the time the menu is open is
  // the system's menu loop.
  const ULONGLONG start = GetTickCount64();
  tour.Ui().MenuCommand(tour.Frame(), 'S', 'R', [&tour] { tour.Meter().Reset(); });
  size_t connectedCount = 0;
  WaitUntil([&] { return (connectedCount = ConnectedOf(servers, everyone)) == all; }, kConnectAllMs);
  checks.Check(connectedCount == all, "the console connects every server of the tour (" +
                                          std::to_string(connectedCount) + " of " + std::to_string(all) + ")");
  const double connecting = tour.Meter().LongestMs();
  char took[96];
  snprintf(took, sizeof took, "%d servers connected in %.1f s", count, (GetTickCount64() - start) / 1000.0);
  checks.Say(took);
  checks.Check(connecting <= kTargetMs, "while they connected the loop was kept from its queue at most " +
                                            Figure(connecting) + " (target 100 ms)");

  tour.Meter().Reset();
  Pushed(tour);
  const double connected = tour.Meter().LongestMs();
  checks.Check(connected <= kTargetMs, "with " + std::to_string(all) + " servers connected and pushing, the loop " +
                                           "was kept from its queue at most " + Figure(connected) + " (target 100 ms, " +
                                           std::to_string(tour.Meter().Probes()) + " probes)");
  tour.Meter().Reset();
  Worked(tour, names);
  const double working = tour.Meter().LongestMs();
  checks.Check(working <= kTargetMs, "while the user went through views and servers, the loop was kept from its "
                                     "queue at most " + Figure(working) + " (target 100 ms)");
  tour.ChooseServer(names.back());
  tour.ShowView(kOverview);
  checks.Check(WaitUntil([&] {
                 const std::set<std::string> farm(names.begin(), names.end());
                 const std::vector<std::string> rows = UiDriver::ListColumn(servers, 0);
                 const std::vector<std::string> engines = UiDriver::ListColumn(servers, 2);
                 size_t shown = 0;
                 for (size_t i = 0; i < rows.size() && i < engines.size(); ++i)
                   shown += farm.count(rows[i]) && engines[i] == "On-Line (5)" ? 1 : 0;
                 return shown == farm.size();
               }),
               "every farm server shows the engine state it pushed last");
  tour.Shot(tour.Frame(), "29-many-servers");
  char figure[200];
  snprintf(figure, sizeof figure, "loop kept from its queue at most %.1f ms while %d servers connected, %.1f ms while "
                                  "%d were connected and pushing, %.1f ms while the user worked",
           connecting, count, connected, static_cast<int>(all), working);
  checks.Say(figure);
}

}  // namespace tour
