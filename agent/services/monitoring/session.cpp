/*
 * Stores one session's id, names and time together with an SQL text that it owns. After
 * construction the text is changed only through SetSqlStatement, which frees the old one. Copies
 * duplicate the text with CopyText, so two sessions never share a buffer and each destructor can
 * free its own.
 */
#include "agent/services/monitoring/session.h"

#include <cstring>

#include "agent/core/client_agent.h"
#include "agent/core/process_objects.h"
#include "agent/core/wire.h"
#include "agent/services/common/parsers.h"

namespace {

// Null stays null, which keeps "no statement" apart from an empty one. The size includes the NUL:
// "abc" takes 4 bytes.
char* CopyText(const char* text) {
  if (!text) return nullptr;
  size_t size = strlen(text) + 1;
  char* copy = new char[size];
  memcpy(copy, text, size);
  return copy;
}

}  // namespace

Session::Session(int id, const char* user, const char* owner, long time)
    : sessionID(id), sqlStatement(nullptr), timeDate(time) {
  CopyField(userName, user, sizeof userName);
  CopyField(resourceOwner, owner, sizeof resourceOwner);
}

// Delegates to the reference constructor, so other must not be null.
Session::Session(const Session* other) : Session(*other) {}

Session::Session(const Session& other)
    : CObject(),
      sessionID(other.sessionID),
      sqlStatement(CopyText(other.sqlStatement)),
      timeDate(other.timeDate) {
  memcpy(userName, other.userName, sizeof userName);
  memcpy(resourceOwner, other.resourceOwner, sizeof resourceOwner);
}

Session& Session::operator=(const Session& other) {
  if (this == &other) return *this;
  // The argument is evaluated first: the new text exists before the old one is freed, and a failed
  // allocation leaves this session unchanged.
  SetSqlStatement(CopyText(other.sqlStatement));
  sessionID = other.sessionID;
  timeDate = other.timeDate;
  memcpy(userName, other.userName, sizeof userName);
  memcpy(resourceOwner, other.resourceOwner, sizeof resourceOwner);
  return *this;
}

Session::~Session() { delete[] sqlStatement; }

int Session::CompareName(const char* name) const { return name && strcmp(name, userName) == 0; }

char* Session::CopySqlStatement() const { return CopyText(sqlStatement); }

void Session::SetSqlStatement(char* statement) {
  // The statement passed in must not be the one already held, since that is freed here.
  delete[] sqlStatement;
  sqlStatement = statement;
}

void Session::UpdateSql(char* message, int taggedStrings) {
  // Cleared first, so a null message or a failed parse leaves no statement from an earlier reply.
  SetSqlStatement(nullptr);
  if (!message) return;
  ClientAgent* agent = TheAgent();
  TextCoding coding{taggedStrings != 0, agent ? agent->clientLocale : ""};
  // No length is passed in, so the size comes from the header; the buffer must hold the header and
  // the whole payload it announces.
  int total = kHeaderSize + ReadHeader(message).length;
  char* statement = nullptr;
  if (ParseSqlReply(MessageView{message, total, coding}, &statement) == kParseOk) SetSqlStatement(statement);
}
