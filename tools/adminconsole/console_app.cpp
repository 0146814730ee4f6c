/*
 * Starts and stops the console in a fixed order. A failed step in InitInstance sets exit code 1
 * and returns FALSE, leaving later members null. ExitInstance releases what exists, and a tour's
 * result replaces the exit code.
 */
#include "console_app.h"

#include <windows.h>

#include <commctrl.h>

#include "dialogs/about_box.h"
#include "tour/tour.h"

namespace {

const int kSplashSeconds = 2;

}  // namespace

ConsoleApp::ConsoleApp(const ConsoleOptions& options) : CWinApp("Orvane Administration Console"), options_(options) {}

// Defined here because the header only declares Tour, and unique_ptr needs the complete type to
// delete it.
ConsoleApp::~ConsoleApp() = default;

void ConsoleApp::StartSplash() {
  splash_.reset(new MoxSplash);
  SetLicenceTexts(*splash_);
  splash_->SetMinSeconds(kSplashSeconds);
  // Comes last, once the texts and the minimum time are set.
  splash_->StartSplashing();
}

BOOL ConsoleApp::InitInstance() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  EnableTreeListCombo();
  StartSplash();
  help_.reset(new ConsoleHelp);
  if (options_.tour) {
    tour_.reset(new Tour(*this, options_));
    if (!tour_->PrepareServers()) {
      exitCode_ = 1;
      return FALSE;
    }
  }
  cfSetClientType(kAdministrationConsole);
  directory_.reset(new ServerDirectory);
  directory_->Load();
  frame_ = new MainFrame(*directory_, help_->Help());
  if (!frame_->CreateFrame()) {
    exitCode_ = 1;
    return FALSE;
  }
  m_pMainWnd = frame_;
  // Shows the hidden main window and tells the splash thread to end.
  VdxCancelSplashBox(FALSE);
  if (tour_) tour_->Start();
  return TRUE;
}

BOOL ConsoleApp::OnIdle(LONG lCount) {
  const BOOL more = CWinApp::OnIdle(lCount);
  // TRUE asks for another idle call, so the directory's work continues without waiting for a
  // message.
  if (directory_ && directory_->DoIdleWork()) return TRUE;
  return more;
}

int ConsoleApp::ExitInstance() {
  // Must come before the resets, while the directory and the simulated servers still exist.
  if (tour_) exitCode_ = tour_->Finish();
  directory_.reset();  // disconnects every server
  tour_.reset();       // then the simulators go
  splash_.reset();
  help_.reset();
  CWinApp::ExitInstance();
  return exitCode_;
}
