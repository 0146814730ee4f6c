/*
 * Drives the console through a fixed script on a second thread and turns the outcome into an exit
 * code. PrepareServers has to succeed before Start, which uses the meter made there. Run sets
 * completed_ only at its end and then asks the main window to close. Finish joins the thread
 * before it reads completed_, so that plain flag needs no lock.
 */
#include "tour/tour.h"

#include "console_app.h"
#include "tour/tour_context.h"

namespace {

const DWORD kSplashWaitMs = 10000;
const DWORD kConnectWaitMs = 20000;

}  // namespace

Tour::Tour(ConsoleApp& app, const ConsoleOptions& options)
    : app_(app), options_(options), shots_(options.shotFolder) {}

Tour::~Tour() { Finish(); }

bool Tour::PrepareServers() {
  checks_.Say("starting the simulated servers");
  if (!checks_.Check(servers_.Start(), "prod, test and archive run and are named in the host directory")) return false;
  // The stopped-and-started part needs another console to hold prod's engine
  // lock at first: the simulator holds it for one.
  servers_.Prod().Send("engine-lock operator ops-desk");
  tour::WaitUntil([this] { return servers_.Prod().Report().Get("engine-lock") == "operator@ops-desk"; }, 5000);
  HWND splash = app_.Splash().m_hWnd;
  checks_.Check(splash && tour::WaitUntil([splash] { return IsWindowVisible(splash) != FALSE; }, kSplashWaitMs),
                "the splash screen shows while the console starts");
  // Paints the splash at once, since the picture is copied from the screen and would show whatever
  // has been drawn so far.
  RedrawWindow(splash, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  checks_.Check(shots_.Save(splash, "splash"), "screenshot splash.png");
  // Made here because the meter's window belongs to the thread that creates it, and this has to be
  // the console's.
  meter_.reset(new LoopMeter);
  return true;
}

void Tour::Start() {
  meter_->Start();
  thread_ = std::thread([this] { Run(); });
}

void Tour::Run() {
  tour::TourContext tour(app_, servers_, shots_, checks_, *meter_);
  HWND splash = app_.Splash().m_hWnd;
  // A splash window already destroyed counts as closed, just like a hidden one.
  checks_.Check(tour::WaitUntil([splash] { return !IsWindow(splash) || !IsWindowVisible(splash); }, kSplashWaitMs),
                "VdxCancelSplashBox closes the splash once the main window is up");
  checks_.Check(tour::WaitUntil([&] { return IsWindowVisible(tour.Frame()) != FALSE; }, kSplashWaitMs),
                "the main window shows");
  checks_.Check(tour.WaitForLink("prod", "Connected", kConnectWaitMs) && tour.WaitForLink("test", "Connected"),
                "prod and test are connected with the saved login");
  checks_.Check(tour.WaitForLink("archive", "Needs a login"), "archive, without a saved login, waits for a login");
  checks_.Check(tour.ChooseServer("prod"), "prod is chosen in the server picker");
  tour::TourOverview(tour);
  tour::TourSessions(tour);
  tour::TourAlerts(tour);
  tour::TourStorage(tour);
  tour::TourBackups(tour);
  tour::TourReports(tour);
  tour::TourConnections(tour);
  tour::TourManyServers(tour, options_.servers);
  completed_ = true;
  // Posted, not sent, so this thread can end without waiting for the window to handle the close.
  PostMessageA(tour.Frame(), WM_CLOSE, 0, 0);
}

void Tour::Summarize() {
  char line[160];
  // A long folder name is cut off at the end of the buffer.
  snprintf(line, sizeof line, "%d checks held, %d failed; %d screenshots in %s", checks_.Held(), checks_.Failed(),
           shots_.Saved(), shots_.Folder().c_str());
  checks_.Say(line);
}

int Tour::Finish() {
  // Reached when the tour was never started, which gives 1, or when Finish has already run, as
  // from the destructor: the result is then given again without a second summary.
  if (!thread_.joinable()) return checks_.Failed() == 0 && completed_ ? 0 : 1;
  thread_.join();
  meter_->Stop();
  if (!completed_) checks_.Check(false, "the tour went through to its end");
  Summarize();
  return checks_.Failed() == 0 && completed_ ? 0 : 1;
}
