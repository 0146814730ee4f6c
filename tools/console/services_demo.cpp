/*
 * Takes the monitoring services through one connection: subscribe, watch the server change, read a
 * statement and end a session, change the engine state and edit an alert setup under their locks,
 * then cease. Acquire gives the agent the window that the later steps wait on, so it comes first.
 * The users, sessions, alerts and states awaited are fixed values, so the server has to go through
 * its changes in the order of the Await calls.
 */
#include "services_demo.h"

#include <cstdio>
#include <cstring>

namespace {

const DWORD kNotificationWaitMs = 10000;
const DWORD kLockRetryMs = 200;
const int kSetupType = 1001;

bool Failed(const char* what, int status) {
  printf("  %s failed: status %d\n", what, status);
  return false;
}

// True only for exactly these names in this order: "bob", "alice" does not match {"alice", "bob"},
// nor does a missing list. The record is cast without a check, so callers test the message number
// first.
bool HasUsers(LPARAM record, const std::vector<const char*>& expected) {
  const CStringArray* users = reinterpret_cast<const ConnectedUsersUpdate*>(record)->GetConnectedUsers();
  if (!users || users->GetSize() != static_cast<int>(expected.size())) return false;
  for (size_t i = 0; i < expected.size(); ++i)
    if (users->GetAt(static_cast<int>(i)) != expected[i]) return false;
  return true;
}

// Compares session numbers by position, with the same demand on the caller as HasUsers; no other
// field of a session is looked at.
bool HasSessions(LPARAM record, const std::vector<int>& ids) {
  const SessionArray* sessions = reinterpret_cast<const SessionsUpdate*>(record)->GetSessionList();
  if (!sessions || sessions->GetSize() != static_cast<int>(ids.size())) return false;
  for (size_t i = 0; i < ids.size(); ++i)
    if (sessions->GetAt(static_cast<int>(i))->GetSessionID() != ids[i]) return false;
  return true;
}

}  // namespace

ServicesDemo::ServicesDemo(const char* serverName) : name_(serverName) {}

bool ServicesDemo::Run() {
  // The first step that fails keeps the later ones from running, as they build on the state it
  // should have reached.
  bool worked = Acquire() && WatchChanges() && SqlAndKill() && EngineState() && EditAlertSetup();
  // Cease is called before worked is looked at, so the subscriptions are ended even after a failed
  // step.
  return Cease() && worked;
}

// Each call has a full ten seconds of its own; what names the awaited event in the failure line.
bool ServicesDemo::Await(const char* what, const NotificationWindow::Expectation& expected) {
  if (window_.WaitFor(expected, kNotificationWaitMs)) return true;
  printf("  the notification of %s did not arrive\n", what);
  return false;
}

bool ServicesDemo::Acquire() {
  printf("  acquiring the services with a hidden window:\n");
  if (!window_.Created()) {
    printf("  the services' window cannot be made\n");
    return false;
  }
  int status = 0;
  int state = -1;
  if (cfAcquireEngineState(name_, window_.Get(), &state, &status) != 0) return Failed("cfAcquireEngineState", status);
  printf("    engine state:      %d\n", state);
  CStringArray* users = nullptr;
  // The list calls signal failure by a negative value, so zero and above is success; for the
  // engine state any value but 0 is a failure.
  if (cfAcquireConnectedUsers(name_, window_.Get(), &users, &status) < 0)
    return Failed("cfAcquireConnectedUsers", status);
  printf("    connected users:   %s\n", static_cast<const char*>(DescribeUsers(users)));
  // Each list is freed once it has been printed. This one holds strings and needs only delete,
  // while the sessions and alerts are arrays of pointers and go through DeleteList.
  delete users;
  SessionArray* sessions = nullptr;
  if (cfAcquireSessions(name_, window_.Get(), &sessions, &status) < 0) return Failed("cfAcquireSessions", status);
  printf("    sessions:          %s\n", static_cast<const char*>(DescribeSessions(sessions)));
  DeleteList(sessions);
  AlertArray* alerts = nullptr;
  if (cfAcquireAlerts(name_, window_.Get(), &alerts, &status) < 0) return Failed("cfAcquireAlerts", status);
  // A null list is shown as 0 alerts, and the loop below tests the pointer for the same reason.
  printf("    alerts:            %d", alerts ? static_cast<int>(alerts->GetSize()) : 0);
  for (int i = 0; alerts && i < alerts->GetSize(); ++i)
    printf("%s%s", i ? "; " : ": ", static_cast<const char*>(DescribeAlert(alerts->GetAt(i))));
  printf("\n");
  DeleteList(alerts);
  // Looked at last, so that all four subscriptions are made even when the engine is in another
  // state.
  if (state == 5) return true;
  printf("  the engine state is not the server's (5)\n");
  return false;
}

bool ServicesDemo::WatchChanges() {
  printf("\n  the server changes; notifications as they arrive:\n");
  if (!Await("carol's arrival", [](const MSG& m) {
        return m.message == kNotifyConnectedUsers && HasUsers(m.lParam, {"alice", "bob", "carol"});
      }))
    return false;
  if (!Await("carol's session",
             [](const MSG& m) { return m.message == kNotifySessions && HasSessions(m.lParam, {101, 102, 103}); }))
    return false;
  if (!Await("the new alert", [](const MSG& m) {
        const Alert* alert = reinterpret_cast<const NewAlertUpdate*>(m.lParam)->GetAlert();
        return m.message == kNotifyNewAlert && alert && alert->GetUniqueID() == 2 &&
               strcmp(alert->GetMiscStr(), "rootdbs") == 0 && alert->GetMiscLong() == 95;
      }))
    return false;
  if (!Await("the cleared alert", [](const MSG& m) {
        return m.message == kNotifyAlertCleared &&
               reinterpret_cast<const AlertClearUpdate*>(m.lParam)->GetAlertID() == 1;
      }))
    return false;
  // Uses the same message as carol's arrival, so the full list of names is what tells the two
  // changes apart.
  return Await("bob's leaving", [](const MSG& m) {
    return m.message == kNotifyConnectedUsers && HasUsers(m.lParam, {"alice", "carol"});
  });
}

bool ServicesDemo::SqlAndKill() {
  printf("\n  a session's statement, and a kill:\n");
  int status = 0;
  char* sql = nullptr;
  if (cfSnapshotSql(name_, 103, &sql, &status) < 0) return Failed("cfSnapshotSql", status);
  printf("    session #103 runs: %s\n", sql ? sql : "(nothing)");
  // Noted before the buffer is freed, since the pointer must not be used afterwards. A session
  // without a statement ends the step as a failure.
  bool runs = sql != nullptr;
  delete[] sql;  // the agent's copy: the caller frees it with delete[]
  if (!runs) return false;
  if (cfKillSession(name_, 102, &status) != 0) return Failed("cfKillSession", status);
  printf("    session #102 killed; then alice's session #101 ends on the server:\n");
  // The server's next list shows both: 102 killed, 101 ended.
  return Await("session #101 ending",
               [](const MSG& m) { return m.message == kNotifySessions && HasSessions(m.lParam, {103}); });
}

// Status 6028 says that another console holds the lock, which can pass, so only that one is tried
// again; another status fails at once. With 200 ms between tries, ten seconds allow about fifty.
bool ServicesDemo::TakeEngineLock() {
  int status = 0;
  char* ownerUser = nullptr;
  char* ownerMachine = nullptr;
  ULONGLONG deadline = GetTickCount64() + kNotificationWaitMs;
  while (cfLockEngineStateChange(name_, &ownerUser, &ownerMachine, &status) != 0) {
    if (status != 6028 || GetTickCount64() > deadline) return Failed("cfLockEngineStateChange", status);
    Sleep(kLockRetryMs);
  }
  return true;
}

bool ServicesDemo::EngineState() {
  printf("\n  the engine state, under its lock:\n");
  int status = 0;
  char* ownerUser = nullptr;
  char* ownerMachine = nullptr;
  // This first attempt is meant to be refused, with status 6028 and both owner names filled in.
  // Getting the lock at once counts as a failure, because the demo is to show a lock held
  // elsewhere.
  bool refused = cfLockEngineStateChange(name_, &ownerUser, &ownerMachine, &status) != 0 && status == 6028 &&
                 ownerUser && ownerMachine;
  if (!refused) return Failed("the refusal of a held lock", status);
  printf("    lock refused (status 6028): held by %s on %s\n", ownerUser, ownerMachine);
  if (!TakeEngineLock()) return false;
  printf("    lock taken once the other console let go\n");
  // Both variables go in by address and are read after the call. If async is still non-zero, the
  // result comes as a notification and is awaited; if it is 0, state itself has to hold 6 already.
  int state = 6;
  int async = 1;
  if (cfChangeEngineState(name_, &state, &status, &async) != 0) return Failed("cfChangeEngineState", status);
  printf("    change to state 6 asked for (%s)\n", async ? "asynchronously" : "synchronously");
  if (async && !Await("the change's result", [](const MSG& m) {
        return m.message == kNotifyEngineStateChange &&
               reinterpret_cast<const EngineUpdate*>(m.lParam)->GetState() == 6;
      }))
    return false;
  if (!async && state != 6) return Failed("the synchronous change", status);
  if (cfUnlockEngineStateChange(name_, &status) != 0) return Failed("cfUnlockEngineStateChange", status);
  printf("    lock released; the server's engine changes by itself to state 7:\n");
  // This change arrives as kNotifyEngineState, not as the kNotifyEngineStateChange that answers
  // the console's own request.
  return Await("the new state", [](const MSG& m) {
    return m.message == kNotifyEngineState && reinterpret_cast<const EngineUpdate*>(m.lParam)->GetState() == 7;
  });
}

bool ServicesDemo::EditAlertSetup() {
  printf("\n  an alert setup, edited under its lock:\n");
  int status = 0;
  AlertSetupArray* setups = nullptr;
  if (cfSnapshotAlertSetup(name_, &setups, &status) < 0) return Failed("cfSnapshotAlertSetup", status);
  AlertSetup* setup = nullptr;
  // The loop does not stop at a match, so the last setup of this type would be the one used; a
  // null snapshot leaves setup null.
  for (int i = 0; setups && i < setups->GetSize(); ++i)
    if (setups->GetAt(i)->GetAlertType() == kSetupType) setup = setups->GetAt(i);
  if (!setup) {
    printf("  the snapshot has no setup of type %d\n", kSetupType);
    return false;
  }
  printf("    type %d: enabled %d, threshold %d, %d user(s) to notify\n", setup->GetAlertType(), setup->GetEnabled(),
         setup->GetMiscInt(), static_cast<int>(setup->GetPanicUsers()->GetSize()));
  char* ownerUser = nullptr;
  char* ownerMachine = nullptr;
  if (cfLockAlertSetup(name_, &ownerUser, &ownerMachine, &status) != 0) return Failed("cfLockAlertSetup", status);
  printf("    lock taken\n");
  AlertSetup edited(setup);  // the snapshot is the service's own: the edit goes on a copy
  // These calls alter only the local copy; the edit goes out with cfModifyAlertSetup, while the
  // lock is held.
  edited.SetMiscInt(80);
  CString oncall("oncall");
  edited.AddPanicUser(oncall);
  edited.SetModified(1);
  if (cfModifyAlertSetup(name_, &edited, &status) != 0) return Failed("cfModifyAlertSetup", status);
  printf("    threshold 80 and user \"oncall\" sent: the server accepted them (status %d)\n", status);
  if (cfUnlockAlertSetup(name_, &status) != 0) return Failed("cfUnlockAlertSetup", status);
  printf("    lock released\n");
  return true;
}

bool ServicesDemo::Cease() {
  printf("\n  ceasing the subscriptions ...\n");
  int status = 0;
  bool ceased = cfCeaseEngineStateUpdates(name_, &status) == 0;
  // The call stands on the left of && so that it is made even when an earlier one failed; with
  // ceased first, one failure would leave the remaining subscriptions running. The four calls
  // match the four made in Acquire.
  ceased = cfCeaseConnectedUserUpdates(name_, &status) == 0 && ceased;
  ceased = cfCeaseSessionsUpdates(name_, &status) == 0 && ceased;
  ceased = cfCeaseAlertUpdates(name_, &status) == 0 && ceased;
  printf("  %s\n", ceased ? "ceased." : "a cease failed.");
  return ceased;
}
