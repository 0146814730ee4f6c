// One database session of a server, as the Sessions service lists it.
#pragma once
#include "agent/core/agent_api.h"
#include "framework/collections.h"

class AGENT_API Session : public CObject {
 public:
  // Copies both names, cut to 18 characters; no SQL statement yet.
  Session(int sessionID, const char* userName, const char* resourceOwner, long timeDate);
  // A deep copy, the SQL statement included.
  explicit Session(const Session* other);
  Session(const Session& other);
  Session& operator=(const Session& other);
  ~Session() override;

  int CompareID(int id) const { return id == sessionID; }
  int CompareName(const char* name) const;
  // A new copy of the statement (the caller frees it with delete[]), or null.
  char* CopySqlStatement() const;

  int GetSessionID() const { return sessionID; }
  const char* GetUserNameA() const { return userName; }
  const char* GetResourceOwner() const { return resourceOwner; }
  long GetTimeDate() const { return timeDate; }
  const char* GetSqlStatement() const { return sqlStatement; }

  // Replaces the statement with the one a reply to 1025 carries (a whole
  // message as the transport delivers it); null when the reply has none.
  void UpdateSql(char* message, int taggedStrings);
  // Takes a statement allocated with new[] (or null).
  void SetSqlStatement(char* statement);

 private:
  char resourceOwner[19];
  int sessionID;
  char* sqlStatement;
  char userName[19];
  long timeDate;
};

typedef CTypedPtrArray<CObArray, Session*> SessionArray;
