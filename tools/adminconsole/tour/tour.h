// The console's scripted tour (admconsole --tour DIR): the simulated servers
// are started and named in the host directory before the console reads it;
// then, on a thread of its own beside the console's, the tour walks through
// every view as a user would (SendInput), checks what each shows against the
// simulators' state, saves a PNG of each view, dialog, sheet and wizard page,
// connects many servers and measures how long the console's loop is kept from
// its queue, and closes the console. The console exits 0 only when every
// check held.
#pragma once
#include <memory>
#include <thread>

#include "console_options.h"
#include "tour/loop_meter.h"
#include "tour/screenshot.h"
#include "tour/tour_checks.h"
#include "tour/tour_servers.h"

class ConsoleApp;

class Tour {
 public:
  Tour(ConsoleApp& app, const ConsoleOptions& options);
  ~Tour();

  // On the console's thread, before the host directory is read and while the
  // splash screen shows: starts the simulated servers, saves the splash
  // screen's picture. False when the servers cannot be started.
  bool PrepareServers();
  // Starts the tour's thread (the main window is up).
  void Start();
  // Waits for the tour's thread; the exit code (0: every check held).
  int Finish();

 private:
  void Run();
  void Summarize();

  ConsoleApp& app_;
  ConsoleOptions options_;
  Screenshots shots_;
  TourChecks checks_;
  tour::TourServers servers_;
  std::unique_ptr<LoopMeter> meter_;
  std::thread thread_;
  bool completed_ = false;
};
