// The monitoring services part of the demo console: subscribes a hidden window
// to a connected server's engine state, users, sessions and alerts, changes the
// simulator's model so that the Server Agent pushes updates, and uses the
// services' calls (SQL of a session, kill, engine state change and lock, alert
// setup edit under its lock). Every notification is printed as it arrives.
#pragma once
#include "demo_server.h"
#include "services_model.h"
#include "services_window.h"

class ServicesDemo {
 public:
  // Installs the model of the services on the demo server's simulator.
  explicit ServicesDemo(DemoServer& server);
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
  void SetSessions(std::vector<agentsim::ServicesModel::SessionEntry> sessions);

  const char* name_;
  agentsim::ServicesModel model_;
  ServicesWindow window_;
  std::vector<agentsim::ServicesModel::SessionEntry> sessions_;
};
