/*
 * Implements the small value records that services hand to PostUpdate. Each pairs a status with a
 * state, an id or a pointer, set by the constructor and read back through getters. Only
 * EngineUpdate acts on destruction, because the agent keeps track of its address.
 */
#include "agent/services/common/update_records.h"

#include "agent/services/common/notifications.h"

EngineUpdate::EngineUpdate(int engineState, int updateStatus) : state(engineState), status(updateStatus) {}
EngineUpdate::EngineUpdate(const EngineUpdate& other) = default;
// Runs for copies as well as for the posted record. The address must be forgotten now, since the
// heap may give it to another object later.
EngineUpdate::~EngineUpdate() { ForgetEngineUpdate(this); }
EngineUpdate& EngineUpdate::operator=(const EngineUpdate& other) = default;
int EngineUpdate::GetState() const { return state; }
int EngineUpdate::GetStatus() const { return status; }

ConnectedUsersUpdate::ConnectedUsersUpdate(CStringArray* names, int updateStatus) : users(names), status(updateStatus) {}
ConnectedUsersUpdate::ConnectedUsersUpdate(const ConnectedUsersUpdate& other) = default;
// Overwrites the pointer without freeing the list held before, so someone else must still own that
// list.
ConnectedUsersUpdate& ConnectedUsersUpdate::operator=(const ConnectedUsersUpdate& other) = default;
CStringArray* ConnectedUsersUpdate::GetConnectedUsers() const { return users; }
int ConnectedUsersUpdate::GetStatus() const { return status; }

SessionsUpdate::SessionsUpdate(SessionArray* list, int updateStatus) : sessions(list), status(updateStatus) {}
SessionsUpdate::SessionsUpdate(const SessionsUpdate& other) = default;
SessionsUpdate& SessionsUpdate::operator=(const SessionsUpdate& other) = default;
SessionArray* SessionsUpdate::GetSessionList() const { return sessions; }
int SessionsUpdate::GetStatus() const { return status; }

NewAlertUpdate::NewAlertUpdate(Alert* newAlert, int updateStatus) : alert(newAlert), status(updateStatus) {}
NewAlertUpdate::NewAlertUpdate(const NewAlertUpdate& other) = default;
NewAlertUpdate& NewAlertUpdate::operator=(const NewAlertUpdate& other) = default;
// May be null: Alerts posts a record without an alert when the message yields none.
Alert* NewAlertUpdate::GetAlert() const { return alert; }
int NewAlertUpdate::GetStatus() const { return status; }

AlertClearUpdate::AlertClearUpdate(int id, int updateStatus) : alertID(id), status(updateStatus) {}
AlertClearUpdate::AlertClearUpdate(const AlertClearUpdate& other) = default;
AlertClearUpdate& AlertClearUpdate::operator=(const AlertClearUpdate& other) = default;
int AlertClearUpdate::GetAlertID() const { return alertID; }
// Check this before trusting the id: with a nonzero status Alerts has removed nothing from its
// list.
int AlertClearUpdate::GetStatus() const { return status; }
