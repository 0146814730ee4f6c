// The monitoring services part of the demo console: subscribes a hidden window
// to a connected server's engine state, users, sessions and alerts, waits for
// the changes the demo's script makes on the server, and uses the services'
// calls (SQL of a session, kill, engine state change and lock, alert setup
// edit under its lock). Every notification is printed as it arrives.
#pragma once
#include "services_window.h"

class ServicesDemo {
 public:
  explicit ServicesDemo(const char* serverName);
  ServicesDemo(const ServicesDemo&) = delete;
  ServicesDemo& operator=(const ServicesDemo&) = delete;

  // Runs every step on the connected server, then ceases the subscriptions;
  // true when every step worked and every expected notification arrived.
  bool Run();

 private:
  bool Acquire();
  bool WatchChanges();
  bool SqlAndKill();
  bool EngineState();
  bool EditAlertSetup();
  bool Cease();
  bool Await(const char* what, const NotificationWindow::Expectation& expected);
  // Asks for the engine lock until the other console lets go; false when it
  // does not within the notification wait.
  bool TakeEngineLock();

  const char* name_;
  ServicesWindow window_;
};
