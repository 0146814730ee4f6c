// The servers of the host directory, each with its model, in the directory's
// order. In the console's idle time it makes the models' subscription steps
// one at a time and, when none is left, hands the next server due to the
// connector (connector.h), so that a long directory never keeps the window
// from its messages; a lost server's next attempt comes after its back-off.
// The directory also hears of lost servers for all of them.
#pragma once
#include <memory>

#include "model/connector.h"
#include "model/server_model.h"

class ServerDirectory {
 public:
  ServerDirectory();
  ~ServerDirectory();
  ServerDirectory(const ServerDirectory&) = delete;
  ServerDirectory& operator=(const ServerDirectory&) = delete;

  // Reads the host directory: a model for each server not known yet. The
  // number of servers, or -1 when the directory cannot be read.
  int Load();
  int Count() const;
  ServerModel* At(int index) const;
  ServerModel* Find(const char* name) const;
  int IndexOf(const ServerModel* model) const;
  // Registers the observer with every model (those loaded later too).
  void Watch(ModelObserver* observer);
  void Unwatch(ModelObserver* observer);

  // One piece of the directory's work (a subscription step, or handing a due
  // server to the connector); true when more is to be done now. The console
  // calls it when its queue is empty.
  bool DoIdleWork();
  // The user's connection of one server, with the login dialog when needed.
  void ConnectInteractively(ServerModel* model);
  // Every waiting server is due at once (the user reloaded the directory).
  void RetryAllNow();
  // The number of connected servers.
  int ConnectedCount() const;
  // Whether the connector is setting a connection up: the agent holds its
  // server table meanwhile, so a call of the console's thread would wait.
  bool SettingUp() const { return connector_->Busy(); }

 private:
  bool OnOwnMessage(UINT message, WPARAM wParam);
  void OnConnectorResult();
  // Sets the timer for the next attempt that is not due yet, and the
  // second's tick that counts down the waiting servers' texts.
  void ScheduleNextAttempt();

  OrderedCollection* models_;  // of ServerModel, the collection's references
  std::unique_ptr<NotificationWindow> window_;
  std::unique_ptr<Connector> connector_;
  ModelObserver* watcher_ = nullptr;  // not owned
};
