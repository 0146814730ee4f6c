// The tour's part of many servers: farms of sample servers join the host
// directory, the console reads it again (Server menu), connects them all in
// its idle time and keeps up with their pushes while the user works; the
// longest time the console's loop is kept from its queue is measured while
// they connect and while they are connected.
#include <windows.h>

#include <commctrl.h>

#include "console_app.h"
#include "console_ids.h"
#include "tour/loop_meter.h"
#include "tour/tour_context.h"

namespace tour {

namespace {

const double kTargetMs = 100;
const DWORD kBusyMs = 6000;
const DWORD kPushEveryMs = 500;

std::string StatusCount(TourContext& tour) {
  HWND bar = GetDlgItem(tour.Frame(), IDC_STATUS_BAR);
  char text[128] = {};
  SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  return text;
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
  const int all = count + 3;
  tour.ShowView(kOverview);
  // Measured from the menu's Reload command on: the time the menu is open is
  // the system's menu loop.
  const ULONGLONG start = GetTickCount64();
  tour.Ui().MenuCommand(tour.Frame(), 'S', 'R', [&tour] { tour.Meter().Reset(); });
  const std::string everyone = std::to_string(all) + " of " + std::to_string(all) + " servers connected";
  checks.Check(WaitUntil([&] { return StatusCount(tour) == everyone; }, 120000),
               "the console connects every server of the directory (" + everyone + ")");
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
  HWND servers = tour.Item(kOverview, IDC_SERVERS);
  checks.Check(WaitUntil([&] { return UiDriver::ListRows(servers) == all; }), "the server list holds them all");
  checks.Check(WaitUntil([&] {
                 const std::vector<std::string> rows = UiDriver::ListColumn(servers, 0);
                 const std::vector<std::string> engines = UiDriver::ListColumn(servers, 2);
                 int shown = 0;
                 for (size_t i = 0; i < rows.size(); ++i)
                   shown += rows[i].compare(0, 5, "fleet") == 0 && engines[i] == "On-Line (5)" ? 1 : 0;
                 return shown == count;
               }),
               "every farm server shows the engine state it pushed last");
  tour.Shot(tour.Frame(), "29-many-servers");
  char figure[200];
  snprintf(figure, sizeof figure, "loop kept from its queue at most %.1f ms while %d servers connected, %.1f ms while "
                                  "%d were connected and pushing, %.1f ms while the user worked",
           connecting, count, connected, all, working);
  checks.Say(figure);
}

}  // namespace tour
