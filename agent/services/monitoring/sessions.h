// The database sessions of a server, watched through a subscription; the SQL
// a session runs, ending a session, and a message to connected users.
#pragma once
#include "agent/services/monitoring/session.h"
#include "agent/services/common/subscription.h"

class AGENT_API Sessions : public Subscription {
 public:
  explicit Sessions(DBServer* owner);
  ~Sessions() override;

  void UpdateData(int length, void* message) override;
  int ApplyMessage(int length, const char* message) override;

  // Acquire, then a deep copy of the list for the caller (null on failure).
  // The number of sessions, or -1.
  int AcquireSessions(CWnd* window, SessionArray** sessions, int* status);
  // The session's statement as a new copy (null when none): its length, or -1
  // (the text null; left untouched for an id not in the list: 7020).
  int SnapshotSql(int sessionID, char** sql, int* status);
  // Ends the session (1107); on success it leaves the list.
  int KillSession(int sessionID, int* status);
  // Sends message 2000 to the users of names' elements 1 to count.
  int DialogToUsers(int first, int second, int count, const CStringArray* names, int* status);

 private:
  // The session of that id, or null after status 7020 and its log line.
  Session* Find(int sessionID, int* index, int* status);

  SessionArray sessionList;
};
