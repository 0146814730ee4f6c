// The version handshake with a Server Agent that offers it.
#include <memory>

#include "agent/core/client_agent.h"
#include "agent/core/client_log.h"
#include "agent/core/dbserver.h"
#include "agent/core/process_objects.h"
#include "agent/core/status_codes.h"
#include "agent/core/transport.h"
#include "agent/core/wire_cursor.h"
#include "agent/res/admagent_ids.h"

namespace {

const int kHandshakeCode = 2008;
const int32_t kClientRefused = 6042;

// What the reply carries, read whole before any of it is taken over.
struct HandshakeReply {
  char serverVersion[16];
  char dbmsVersion[16];
  int32_t tags;
  char serverLocale[33];
  int32_t opSys;
  char serverType[16];
};

bool ParseReply(const char* message, int total, HandshakeReply* out) {
  WireReader reader = WireReader::Payload(message, total);
  int32_t status = 0;
  // The reads follow the order of the fields in the reply, and the first one that fails stops the
  // chain. The leading status is read only to step over it, since Handshake parses a reply only
  // after Transact has returned 0.
  return reader.ReadInt32(&status) && reader.ReadText(out->serverVersion, sizeof out->serverVersion, kVersionWidth) &&
         reader.ReadText(out->dbmsVersion, sizeof out->dbmsVersion, kVersionWidth) && reader.ReadInt32(&out->tags) &&
         reader.ReadText(out->serverLocale, sizeof out->serverLocale, kLocaleWidth) && reader.ReadInt32(&out->opSys) &&
         reader.ReadText(out->serverType, sizeof out->serverType, kVersionWidth);
}

}  // namespace

// False means one thing, a refusal with 6042, on which cfConnectToServer disconnects the server.
// Other failures return true and keep the default versions; the caller checks separately whether
// the connection is out of step. With no agent or connection nothing is sent and the result is
// true.
bool DBServer::Handshake(int* status) {
  ClientAgent* agent = TheAgent();
  if (!agent || !connection) return true;
  WireWriter request;
  request.PutText(agent->clientVersion, kVersionWidth);
  request.PutInt32(agent->localeLoaded);
  request.PutText(agent->clientLocale, kLocaleWidth);
  char* reply = nullptr;
  int length = 0;
  int result = connection->Transact(kHandshakeCode, request.Data(), request.Size(), &reply, &length, status);
  // Takes over the reply before any return, so it is freed on the failure paths too.
  std::unique_ptr<char[]> owned(reply);
  // A failed request may still bring a reply, whose payload begins with the status: 6042 there
  // gives false, while another status or no reply gives true.
  if (result != 0) return !(reply && GetInt32(reply + kHeaderSize) == kClientRefused);
  HandshakeReply fields;
  if (!ParseReply(reply, length, &fields)) {
    // A reply too short for its fields: the server keeps its defaults.
    FailWithError(status, kStatusReceiveFailed, IDS_RECEIVE_SYNC_FAILED, WSAEMSGSIZE);
    return true;
  }
  CopyField(serverVersion, fields.serverVersion, sizeof serverVersion);
  CopyField(dbmsVersion, fields.dbmsVersion, sizeof dbmsVersion);
  // Only the low byte is kept: 257 is stored as 1, and 256 as 0.
  taggedStrings = static_cast<unsigned char>(fields.tags & 0xFF);
  CopyField(serverLocale, fields.serverLocale, sizeof serverLocale);
  opSys = fields.opSys;
  CopyField(serverType, fields.serverType, sizeof serverType);
  return true;
}
