// The console's application object: at start the splash screen on its own
// thread, the host directory's servers and the main window (hidden until the
// splash is cancelled); while it runs, the servers are connected one at a time
// in idle time. With --tour it prepares the simulated servers first and runs
// the tour beside the console's own thread.
#pragma once
#include <memory>

#include "console_options.h"
#include "dialogs/console_help.h"
#include "model/server_directory.h"
#include "moxcmn.h"
#include "views/main_frame.h"

class Tour;

class ConsoleApp : public CWinApp {
 public:
  explicit ConsoleApp(const ConsoleOptions& options);
  ~ConsoleApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL OnIdle(LONG lCount) override;

  MainFrame* Frame() const { return frame_; }
  ServerDirectory& Directory() { return *directory_; }
  ConsoleHelp& Help() { return *help_; }
  MoxSplash& Splash() { return *splash_; }
  // The exit code the console ends with (the tour's verdict).
  void SetExitCode(int code) { exitCode_ = code; }

 private:
  void StartSplash();

  ConsoleOptions options_;
  std::unique_ptr<ConsoleHelp> help_;
  std::unique_ptr<MoxSplash> splash_;
  std::unique_ptr<ServerDirectory> directory_;
  std::unique_ptr<Tour> tour_;
  MainFrame* frame_ = nullptr;  // deletes itself when destroyed
  int exitCode_ = 0;
};
