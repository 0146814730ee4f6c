// The servers of the host directory, each with its model, in the directory's
// order. Connections are made one at a time in the console's idle time (a
// connection is a few requests on the console's thread), so that a long
// directory never keeps the window from its messages; a lost server's next
// attempt comes after its back-off. The directory also hears of lost servers
// for all of them.
#pragma once
#include <memory>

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

  // Makes one due attempt to connect; true when more attempts are due now.
  // The console calls it when its queue is empty.
  bool ConnectNextDue();
  // The number of connected servers.
  int ConnectedCount() const;

 private:
  void OnTimer(UINT_PTR id);
  // Sets the timer for the next attempt that is not due yet, and the
  // second's tick that counts down the waiting servers' texts.
  void ScheduleNextAttempt();

  OrderedCollection* models_;  // of ServerModel, the collection's references
  std::unique_ptr<NotificationWindow> window_;
  ModelObserver* watcher_ = nullptr;  // not owned
};
