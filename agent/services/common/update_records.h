// The records posted to console windows with the services' notifications. They
// are plain values: copying one copies its pointers, and deleting one frees
// nothing it points to. The receiving window frees the record and what it
// points to (admagent.h says how).
#pragma once
#include "agent/core/agent_api.h"
#include "agent/services/monitoring/alert.h"
#include "agent/services/monitoring/session.h"

class AGENT_API EngineUpdate {
 public:
  EngineUpdate(int state, int status);
  EngineUpdate(const EngineUpdate& other);
  // Tells the agent that the record no longer belongs to a notification.
  ~EngineUpdate();
  EngineUpdate& operator=(const EngineUpdate& other);
  int GetState() const;
  int GetStatus() const;

 private:
  int state;
  int status;
};

class AGENT_API ConnectedUsersUpdate {
 public:
  ConnectedUsersUpdate(CStringArray* users, int status);
  ConnectedUsersUpdate(const ConnectedUsersUpdate& other);
  ConnectedUsersUpdate& operator=(const ConnectedUsersUpdate& other);
  CStringArray* GetConnectedUsers() const;
  int GetStatus() const;

 private:
  CStringArray* users;
  int status;
};

class AGENT_API SessionsUpdate {
 public:
  SessionsUpdate(SessionArray* sessions, int status);
  SessionsUpdate(const SessionsUpdate& other);
  SessionsUpdate& operator=(const SessionsUpdate& other);
  SessionArray* GetSessionList() const;
  int GetStatus() const;

 private:
  SessionArray* sessions;
  int status;
};

class AGENT_API NewAlertUpdate {
 public:
  NewAlertUpdate(Alert* alert, int status);
  NewAlertUpdate(const NewAlertUpdate& other);
  NewAlertUpdate& operator=(const NewAlertUpdate& other);
  Alert* GetAlert() const;
  int GetStatus() const;

 private:
  Alert* alert;
  int status;
};

class AGENT_API AlertClearUpdate {
 public:
  AlertClearUpdate(int alertID, int status);
  AlertClearUpdate(const AlertClearUpdate& other);
  AlertClearUpdate& operator=(const AlertClearUpdate& other);
  int GetAlertID() const;
  int GetStatus() const;

 private:
  int alertID;
  int status;
};
