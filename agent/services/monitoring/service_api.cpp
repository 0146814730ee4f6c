// The exported functions of the engine-state, user, session, alert and
// alert-setup services: each finds the server (pinned for the call) and its
// service, then calls it.
#include "agent/admagent.h"
#include "agent/services/monitoring/alert_setups.h"
#include "agent/services/monitoring/alerts.h"
#include "agent/services/monitoring/connected_users.h"
#include "agent/services/monitoring/engine_state.h"
#include "agent/services/common/service_call.h"
#include "agent/services/monitoring/sessions.h"

// Returns the result of Acquire and writes *state only when that is 0, so a failed call leaves the
// caller's value alone.
int cfAcquireEngineState(const char* name, CWnd* window, int* state, int* status) {
  return WithService(name, status, &DBServer::engineState, [&](EngineState& engine, int* st) {
    int result = engine.Acquire(window, st);
    // GetState takes the lock after Acquire has returned, so an update that arrives in between is
    // already included in the value.
    if (result == 0 && state) *state = engine.GetState();
    return result;
  });
}

int cfCeaseEngineStateUpdates(const char* name, int* status) {
  return WithService(name, status, &DBServer::engineState, [](EngineState& engine, int* st) { return engine.Cease(st); });
}

// Both state and async are read and written: *state goes in as the requested value and comes back
// as the new one after a synchronous change, while *async drops to 0 when that path was taken.
int cfChangeEngineState(const char* name, int* state, int* status, int* async) {
  return WithService(name, status, &DBServer::engineState,
                     [&](EngineState& engine, int* st) {
                       // Change dereferences the state pointer at once, so null is refused here. A
                       // null async is accepted and means a synchronous change.
                       return state ? engine.Change(state, st, async) : RefuseBadParameter("cfChangeEngineState", st);
                     });
}

int cfLockEngineStateChange(const char* name, char** ownerUser, char** ownerMachine, int* status) {
  // The owner pointers are passed on as they come; this layer neither checks nor fills them.
  return WithService(name, status, &DBServer::engineState,
                     [&](EngineState& engine, int* st) { return engine.Lock(ownerUser, ownerMachine, st); });
}

int cfUnlockEngineStateChange(const char* name, int* status) {
  return WithService(name, status, &DBServer::engineState, [](EngineState& engine, int* st) { return engine.Unlock(st); });
}

// Returns the number of names, or -1. The caller owns the array it receives and must delete it.
int cfAcquireConnectedUsers(const char* name, CWnd* window, CStringArray** users, int* status) {
  return WithService(name, status, &DBServer::connectedUsers, [&](ConnectedUsers& service, int* st) {
    // AcquireUsers writes through its pointer without a test, so it gets a local one and the
    // caller may pass null.
    CStringArray* copy = nullptr;
    int result = service.AcquireUsers(window, &copy, st);
    // Without a place to put it the copy is deleted here, yet the count is still returned, so a
    // null users pointer simply asks for the number.
    if (users)
      *users = copy;
    else
      delete copy;
    return result;
  });
}

int cfCeaseConnectedUserUpdates(const char* name, int* status) {
  return WithService(name, status, &DBServer::connectedUsers,
                     [](ConnectedUsers& service, int* st) { return service.Cease(st); });
}

// Follows the pattern of cfAcquireConnectedUsers: the count or -1 is returned and the list passes
// to the caller.
int cfAcquireSessions(const char* name, CWnd* window, SessionArray** sessions, int* status) {
  return WithService(name, status, &DBServer::sessions, [&](Sessions& service, int* st) {
    SessionArray* copy = nullptr;
    int result = service.AcquireSessions(window, &copy, st);
    // The list holds pointers to copied Session objects, so an unwanted one goes through
    // DeleteList, where the string array needs only delete.
    if (sessions)
      *sessions = copy;
    else
      DeleteList(copy);
    return result;
  });
}

int cfCeaseSessionsUpdates(const char* name, int* status) {
  return WithService(name, status, &DBServer::sessions, [](Sessions& service, int* st) { return service.Cease(st); });
}

// Returns the length of the statement, 0 when there is none, or -1. The text belongs to the
// caller, who frees it with delete[].
int cfSnapshotSql(const char* name, int sessionID, char** sql, int* status) {
  return WithService(name, status, &DBServer::sessions, [&](Sessions& service, int* st) {
    char* local = nullptr;
    // SnapshotSql needs somewhere to write, so a null sql is replaced by the local pointer and the
    // length can be had without the text.
    int result = service.SnapshotSql(sessionID, sql ? sql : &local, st);
    // Frees the text only when the caller gave no pointer; otherwise local is still null and this
    // does nothing.
    delete[] local;
    return result;
  });
}

// Success also drops the session from the cached list, so a later cfSnapshotSql for that id fails
// without a request unless a new message lists it again.
int cfKillSession(const char* name, int sessionID, int* status) {
  return WithService(name, status, &DBServer::sessions,
                     [&](Sessions& service, int* st) { return service.KillSession(sessionID, st); });
}

// Works from the names given and not from the cached sessions, so the session list need not have
// been acquired first.
int cfDialogToUsers(const char* name, int first, int second, int count, CStringArray* names, int* status) {
  return WithService(name, status, &DBServer::sessions, [&](Sessions& service, int* st) {
    return service.DialogToUsers(first, second, count, names, st);
  });
}

int cfAcquireAlerts(const char* name, CWnd* window, AlertArray** alerts, int* status) {
  return WithService(name, status, &DBServer::alerts, [&](Alerts& service, int* st) {
    // Stays null when the acquire fails before it makes a list, and both branches below accept
    // that.
    AlertArray* copy = nullptr;
    int result = service.AcquireAlerts(window, &copy, st);
    // The list either passes to the caller or is freed here, so it has one owner after the call.
    if (alerts)
      *alerts = copy;
    else
      DeleteList(copy);
    return result;
  });
}

int cfCeaseAlertUpdates(const char* name, int* status) {
  return WithService(name, status, &DBServer::alerts, [](Alerts& service, int* st) { return service.Cease(st); });
}

int cfResolveClearAlert(const char* name, int alertID, int* status) {
  return WithService(name, status, &DBServer::alerts,
                     [&](Alerts& service, int* st) { return service.ResolveClearAlert(alertID, st); });
}

int cfSnapshotAlertSetup(const char* name, AlertSetupArray** setups, int* status) {
  return WithService(name, status, &DBServer::alertSetups, [&](AlertSetups& service, int* st) {
    AlertSetupArray* list = nullptr;
    int result = service.SnapshotSetups(&list, st);
    if (setups) *setups = list;
    return result;
  });
}

int cfModifyAlertSetup(const char* name, AlertSetup* setup, int* status) {
  return WithService(name, status, &DBServer::alertSetups,
                     [&](AlertSetups& service, int* st) {
                       // ModifyAlertSetup takes a reference, which cannot be formed from a null
                       // pointer, so null is refused before the call.
                       return setup ? service.ModifyAlertSetup(*setup, st) : RefuseBadParameter("cfModifyAlertSetup", st);
                     });
}

// Uses the lock of the alertSetups service, while cfLockEngineStateChange calls the engineState
// service.
int cfLockAlertSetup(const char* name, char** ownerUser, char** ownerMachine, int* status) {
  return WithService(name, status, &DBServer::alertSetups,
                     [&](AlertSetups& service, int* st) { return service.Lock(ownerUser, ownerMachine, st); });
}

int cfUnlockAlertSetup(const char* name, int* status) {
  return WithService(name, status, &DBServer::alertSetups, [](AlertSetups& service, int* st) { return service.Unlock(st); });
}

int cfValidateExename(const char* name, char* program, int* status) {
  return WithService(name, status, &DBServer::alertSetups,
                     [&](AlertSetups& service, int* st) { return service.ValidateExename(program, st); });
}
