// The monitoring services' replies and pushes split at every byte boundary:
// engine state, connected users, sessions, alerts and alert setups.
#include "boundary_fixture.h"

namespace {

using Model = agentsim::ServicesModel;

// Runs the monitoring calls of the agent as rows of ExpectSameWhateverTheSegments, which runs a
// row whole, then once for each chosen split and once in small segments, and compares the words. A
// row therefore has to leave or rebuild the same model state at each run, or a later run would
// differ for a reason that has nothing to do with the split. The Acquire helpers hand a console
// window to the agent, put the reply into words, release the lists and drain the window. Push rows
// call such a helper first, then make the model push and wait on that same window.
class MonitoringBoundaryTest : public BoundaryTest {
 protected:
  // The base set-up gives the client the locale en_us.utf8 and the model's texts en_us.8859-1. The
  // single byte \xe9 in a name must therefore reach the console as the two bytes \xc3\xa9, as the
  // expected words of the user rows show.
  void SetUp() override {
    BoundaryTest::SetUp();
    services_.SetEngineState(5, false);
    services_.SetUsers({"ann", "b\xe9la"}, false);
    services_.SetSetups({{1001, 1, 7, 2, "notify.exe", {"ann", "bob"}}, {2001, 0, 0, 1, "", {}}});
  }

  // Called inside the rows, not in SetUp, because the push row replaces the whole list with
  // session 11 and another row kills session 9. Without it the next run would start from what the
  // last one left.
  void ResetSessions() {
    services_.SetSessions({{7, "ann", "dba", 1234, "select * from t\xe9"}, {9, "bob", "ops", 99, ""}}, false);
  }
  // Rows that fire, clear or resolve an alert start from these two again, so alerts 31 and 32 are
  // there at each run.
  void ResetAlerts() {
    services_.SetAlerts({{31, 1001, 2, Model::Area::NumberAndText, "dbs\xe9", 93, 100},
                         {32, 2001, 1, Model::Area::Text, "log full", 0, 200}});
  }

  // The outputs start at -1 and -5, so a value the call did not write shows in the text instead of
  // passing for a result. Draining last keeps a notification of this call from being taken for the
  // one a row waits for afterwards.
  std::string AcquireEngine() {
    int state = -1, status = -5;
    int result = cfAcquireEngineState(Name(), engineWindow_.Get(), &state, &status);
    engineWindow_.Drain();
    return Result(result, status) + " state " + std::to_string(state);
  }
  // The result is the number of users, 2 for the list of SetUp. The array belongs to the caller,
  // so it is put into words before it is deleted; deleting a null pointer after a failed call does
  // nothing.
  std::string AcquireUsers() {
    CStringArray* users = nullptr;
    int status = -5;
    int result = cfAcquireConnectedUsers(Name(), usersWindow_.Get(), &users, &status);
    std::string text = Result(result, status) + " " + ListText(users);
    delete users;
    usersWindow_.Drain();
    return text;
  }
  // The list holds pointers to sessions, so it goes through DeleteList and not a plain delete, and
  // only after its text has been made.
  std::string AcquireSessions() {
    SessionArray* sessions = nullptr;
    int status = -5;
    int result = cfAcquireSessions(Name(), sessionsWindow_.Get(), &sessions, &status);
    std::string text = Result(result, status) + " " + EachText(sessions, [](Session* s) { return SessionText(*s); });
    if (sessions) DeleteList(sessions);
    sessionsWindow_.Drain();
    return text;
  }
  std::string AcquireAlerts() {
    AlertArray* alerts = nullptr;
    int status = -5;
    int result = cfAcquireAlerts(Name(), alertsWindow_.Get(), &alerts, &status);
    std::string text = Result(result, status) + " " + EachText(alerts, AlertText);
    if (alerts) DeleteList(alerts);
    alertsWindow_.Drain();
    return text;
  }
  std::string Setups() {
    AlertSetupArray* setups = nullptr;
    int status = -5;
    int result = cfSnapshotAlertSetup(Name(), &setups, &status);
    return Result(result, status) + " " + EachText(setups, SetupText);
  }
};

TEST_F(MonitoringBoundaryTest, EngineStateRepliesAndPushesGiveTheSameOutcomeInAnySegments) {
  ExpectSameWhateverTheSegments({
      {"engine state acquired", 1, false, 1000, [&] { return AcquireEngine(); }, "result 0 status 0 state 5"},
      {"engine state pushed", 1, true, 1004,
       [&] {
         // Acquiring gives the agent the window that the push is reported to. The pushed state is
         // again 5, so the model ends the run as it began.
         AcquireEngine();
         services_.SetEngineState(5, true);
         return engineWindow_.Await(kNotifyEngineState);
       },
       "state 5 status 0"},
      {"engine state changed", 1, false, 1103,
       [&] {
         int state = 6, status = -5, async = 0;
         int result = cfChangeEngineState(Name(), &state, &status, &async);
         return Result(result, status) + " state " + std::to_string(state) + " async " + std::to_string(async);
       },
       "result 0 status 0 state 6 async 0"},
      {"asynchronous change asked", 1, false, 1118,
       [&] {
         // Here the split meets the reply 1118, and the row goes on to wait for the notification,
         // so the text shows both that the request was accepted and that the change to 8 was still
         // reported behind a split reply.
         AcquireEngine();
         int state = 8, status = -5, async = 1;
         int result = cfChangeEngineState(Name(), &state, &status, &async);
         return Result(result, status) + " async " + std::to_string(async) + " " +
                engineWindow_.Await(kNotifyEngineStateChange);
       },
       "result 0 status 0 async 1 1174 rel_bound state 8 status 0"},
      {"asynchronous change pushed", 1, true, 1119,
       [&] {
         // The same request as in the row above, but the fault now meets the push 1119. Only the
         // notification is put into words, since the reply arrives unsplit.
         AcquireEngine();
         int state = 8, status = -5, async = 1;
         cfChangeEngineState(Name(), &state, &status, &async);
         return engineWindow_.Await(kNotifyEngineStateChange);
       },
       "state 8 status 0"},
      {"engine lock granted", 1, false, 1006,
       [&] {
         // Each lock row sets the holder itself, so neither depends on which ran before. In the
         // granted case the name pointers stay null, which LockText writes as -@-.
         services_.HoldEngineLock("", "");
         return LockText(cfLockEngineStateChange);
       },
       "result 0 status 0 holder -@-"},
      {"engine lock refused", 1, false, 1006,
       [&] {
         // The expected words begin at the status, but the result before it is still compared
         // between the whole and the split runs.
         services_.HoldEngineLock("bob", "box");
         return LockText(cfLockEngineStateChange);
       },
       "status 6028 holder bob@box"},
      {"engine lock released", 1, false, 1008,
       [&] { return Called([&](int* s) { return cfUnlockEngineStateChange(Name(), s); }); }, "result 0 status 0"},
      {"engine state updates ceased", 1, false, 1002,
       [&] { return Called([&](int* s) { return cfCeaseEngineStateUpdates(Name(), s); }); }, "result 0 status 0"},
  });
}

TEST_F(MonitoringBoundaryTest, UserAndSessionRepliesAndPushesGiveTheSameOutcomeInAnySegments) {
  ExpectSameWhateverTheSegments({
      {"users acquired", 1, false, 1013, [&] { return AcquireUsers(); }, "result 2 status 0 [ann,b\xc3\xa9la]"},
      {"users pushed", 1, true, 1011,
       [&] {
         AcquireUsers();
         services_.SetUsers({"ann", "b\xe9la", "cy"}, true);
         std::string seen = usersWindow_.Await(kNotifyConnectedUsers);
         // Puts the two users back without a push, after the notification has been read. Otherwise
         // the next run would acquire three users and start from another list.
         services_.SetUsers({"ann", "b\xe9la"}, false);
         return seen;
       },
       "[ann,b\xc3\xa9la,cy] status 0"},
      {"user updates ceased", 1, false, 1014,
       [&] { return Called([&](int* s) { return cfCeaseConnectedUserUpdates(Name(), s); }); }, "result 0 status 0"},
      {"sessions acquired", 1, false, 1020,
       [&] {
         ResetSessions();
         return AcquireSessions();
       },
       "session 7 ann dba 1234"},
      {"sessions pushed", 1, true, 1022,
       [&] {
         ResetSessions();
         AcquireSessions();
         services_.SetSessions({{11, "cy", "dba", 5, "update t"}}, true);
         return sessionsWindow_.Await(kNotifySessions);
       },
       "session 11 cy dba 5"},
      {"a session's statement", 1, false, 1025,
       [&] {
         ResetSessions();
         AcquireSessions();
         // The agent allocates the statement and the caller frees it with delete[]. Session 7 has
         // a text ending in \xe9, so the row also shows that the conversion to \xc3\xa9 survives a
         // split.
         char* sql = nullptr;
         int status = -5;
         int result = cfSnapshotSql(Name(), 7, &sql, &status);
         std::string text = Result(result, status) + " sql " + (sql ? sql : "-");
         delete[] sql;
         return text;
       },
       "status 0 sql select * from t\xc3\xa9"},
      {"a session killed", 1, false, 1107,
       [&] {
         ResetSessions();
         AcquireSessions();
         int status = -5;
         // ResetSessions has put session 9 back, so each run has it to kill.
         int result = cfKillSession(Name(), 9, &status);
         return Result(result, status);
       },
       "result 0 status 0"},
      {"a message to users", 1, false, 2000,
       [&] {
         CStringArray names;
         names.Add("");
         names.Add("ann");
         int status = -5;
         int result = cfDialogToUsers(Name(), 1, 2, 1, &names, &status);
         return Result(result, status);
       },
       "result 0 status 0"},
      {"session updates ceased", 1, false, 1023,
       [&] { return Called([&](int* s) { return cfCeaseSessionsUpdates(Name(), s); }); }, "result 0 status 0"},
  });
}

TEST_F(MonitoringBoundaryTest, AlertRepliesAndPushesGiveTheSameOutcomeInAnySegments) {
  ExpectSameWhateverTheSegments({
      {"alerts acquired", 1, false, 1036,
       [&] {
         ResetAlerts();
         return AcquireAlerts();
       },
       "alert 31 1001 2"},
      {"a new alert pushed", 1, true, 1030,
       [&] {
         ResetAlerts();
         AcquireAlerts();
         // The expected words hold the first three numbers given here: alert 40, setup 2001 and 3.
         services_.FireAlert({40, 2001, 3, Model::Area::Text, "space low \xe9", 0, 300});
         return alertsWindow_.Await(kNotifyNewAlert);
       },
       "alert 40 2001 3"},
      {"a cleared alert pushed", 1, true, 1044,
       [&] {
         ResetAlerts();
         AcquireAlerts();
         services_.ClearAlert(32);
         return alertsWindow_.Await(kNotifyAlertCleared);
       },
       "cleared 32 status 0"},
      {"an alert resolved", 1, false, 1040,
       [&] {
         ResetAlerts();
         AcquireAlerts();
         int status = -5;
         int result = cfResolveClearAlert(Name(), 31, &status);
         return Result(result, status);
       },
       "result 0 status 0"},
      {"alert updates ceased", 1, false, 1037,
       [&] { return Called([&](int* s) { return cfCeaseAlertUpdates(Name(), s); }); }, "result 0 status 0"},
      {"alert setups", 1, false, 1041, [&] { return Setups(); }, "setup 1001 1 7 2 'notify.exe' [ann,bob]"},
      {"setup lock granted", 1, false, 1038,
       [&] {
         services_.HoldSetupLock("", "");
         return LockText(cfLockAlertSetup);
       },
       "result 0 status 0"},
      {"setup lock refused", 1, false, 1038,
       [&] {
         services_.HoldSetupLock("cy", "desk");
         return LockText(cfLockAlertSetup);
       },
       "status 6000 holder cy@desk"},
      {"a setup modified", 1, false, 1039,
       [&] {
         Setups();
         AlertSetupArray* setups = nullptr;
         int status = -5;
         cfSnapshotAlertSetup(Name(), &setups, &status);
         // The size is checked before GetAt(0), which needs an element. With no setup the result
         // becomes -9, so the text cannot contain the expected "result 0" and the row fails
         // instead of crashing.
         int result = setups && setups->GetSize() ? cfModifyAlertSetup(Name(), setups->GetAt(0), &status) : -9;
         return Result(result, status);
       },
       "result 0 status 0"},
      {"setup lock released", 1, false, 1042,
       [&] { return Called([&](int* s) { return cfUnlockAlertSetup(Name(), s); }); }, "result 0 status 0"},
      {"a program name validated", 1, false, 1048,
       [&] {
         char program[] = "backup.exe";
         int status = -5;
         // Only the status is in the expected words; the result is held to the value of the
         // unsplit run by the comparison of the whole text.
         int result = cfValidateExename(Name(), program, &status);
         return Result(result, status);
       },
       "status 0"},
  });
}

}  // namespace
