// The parsers of the services' replies and pushed messages: pure functions over
// one whole received message (header and payload) that build the client-side
// records through the layouts. Every count and length is checked against the
// bytes received; a short or inconsistent message gives kParseMalformed (also
// as its status) and adds nothing to the outputs (null, 0, no list element).
//
// A message whose status is not 0 is well formed with its status alone: the
// outputs are then empty, and the status is handed out.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/core/status_codes.h"
#include "agent/services/monitoring/alert.h"
#include "agent/services/monitoring/alert_setup.h"
#include "agent/services/common/layouts.h"
#include "agent/services/monitoring/session.h"

// Results of a parser. A malformed message is reported as a failed receive.
constexpr int kParseOk = kStatusOk;
constexpr int kParseMalformed = kStatusReceiveFailed;
// The error number logged with a malformed message (WSAEMSGSIZE): its bytes do
// not match what its fields announce.
constexpr long kMalformedMessageError = 10040;

// One received message: its bytes, their number (header included), and how the
// server codes its texts.
struct MessageView {
  const char* message;
  int total;
  TextCoding coding;
};

// Shared steps of the parsers. OpenPayload checks the header against the bytes
// received and reads the leading status, leaving the reader at the start of the
// payload. ReadCount reads a list's head (status, count) and, when the status is
// 0, the count (0 otherwise): false when it is negative or more records than the
// bytes left could hold, each at least minRecordSize bytes long. Malformed sets
// the status (when given) to kParseMalformed and returns it.
AGENT_API bool OpenPayload(const MessageView& view, WireReader* payload, int* status);
AGENT_API bool ReadCount(WireReader& payload, const TextCoding& coding, int status, int minRecordSize, int* count);
AGENT_API int Malformed(int* status);

// The message format of an alert type (a string of the console's resources);
// false when there is none.
typedef bool (*AlertFormatLookup)(int type, CString& format);
// Looks the type up as a string number through the module chain.
AGENT_API bool LoadAlertFormat(int type, CString& format);

// A status and one value: the value (else 0) only when the status is
// valueStatus.
AGENT_API int ParseStatusValue(const MessageView& view, int valueStatus, int* status, int* value);
// Engine state messages (1001, 1004, 1119, the reply to 1103): the state only
// when the status is 0 (else it is left as it is).
AGENT_API int ParseEngineState(const MessageView& view, int* status, int* state);
// A refused lock (6028, 6000): who holds it, cut to 18 and 256 characters;
// both empty when the refusal carries its status alone.
AGENT_API int ParseLockOwner(const MessageView& view, char user[19], char machine[257]);
// User lists (1010, 1011): the names in order, each whole as converted (it may
// be longer than its field).
AGENT_API int ParseUserList(const MessageView& view, int* status, CStringArray& users);
// Session lists (1021, 1022): new sessions appended in order, names cut to 18
// bytes.
AGENT_API int ParseSessionList(const MessageView& view, int* status, SessionArray& sessions);
// The reply to 1025: a new statement (freed with delete[]), or null when the
// reply carries none; a statement that cannot be converted is kept as sent.
AGENT_API int ParseSqlReply(const MessageView& view, char** statement);
// The acquire reply of the alerts (1031): new alerts appended in order.
AGENT_API int ParseAlertList(const MessageView& view, AlertFormatLookup formats, int* status, AlertArray& alerts);
// A new alert (1030): a new Alert, or null when the status is not 0.
AGENT_API int ParseNewAlert(const MessageView& view, AlertFormatLookup formats, int* status, Alert** alert);
// A cleared alert (1044): its id, or 0 when the status is not 0.
AGENT_API int ParseAlertClear(const MessageView& view, int* status, int* alertID);
// The alert setups (1046): new setups appended in order.
AGENT_API int ParseSetupList(const MessageView& view, int* status, AlertSetupArray& setups);
