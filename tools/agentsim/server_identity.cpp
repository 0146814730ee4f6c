/*
 * Answers the messages a client sends while connecting, from the settings in a ServerIdentity.
 * Install registers the handlers; login and handshake pass the request to AnswerLogin and
 * AnswerHandshake, which check the payload size before anything else is read and build fixed-width
 * replies with Int32 and Field. No state changes between requests, so the handshake is answered
 * whether or not a login came before.
 */
#include "server_identity.h"

#include <cstring>

#include "agent/core/wire_cursor.h"
#include "vdrlreg/vdrlreg.h"

namespace agentsim {

namespace {

const int32_t kLoginCode = 2005;
const int32_t kHandshakeCode = 2008;
const int32_t kMachineNameCode = 1124;
const int32_t kHandshakeOffered = 9999;
const int32_t kClientRefused = 6042;
const size_t kLoginPayloadSize = kNameWidth + VDRLREG_ENP_SIZE + 1;
const size_t kHandshakeRequestSize = kVersionWidth + 4 + kLocaleWidth;

std::string Int32(int32_t value) {
  std::string bytes(4, '\0');
  PutInt32(&bytes[0], value);
  return bytes;
}

// The result has the full width whatever the text's length, which keeps the offsets of the fields
// after it.
std::string Field(const std::string& text, int width) {
  std::string bytes(static_cast<size_t>(width), '\0');
  CopyField(&bytes[0], text.c_str(), width);
  return bytes;
}

// The login is accepted when the user is known and the encoding verifies with
// that user's password.
int32_t LoginStatus(const ServerIdentity& identity, const Request& request) {
  // The exact size makes the reads at kNameWidth below stay inside the payload.
  if (request.payload.size() != kLoginPayloadSize) return identity.unknownLogin;
  char user[kNameWidth];
  ReadField(user, sizeof user, request.payload.data(), kNameWidth);
  auto account = identity.users.find(user);
  if (account == identity.users.end()) return identity.unknownLogin;
  if (!EnPVerify(request.payload.data() + kNameWidth, account->second.password.c_str(), user))
    return identity.unknownLogin;
  // Looked at last, so an account with refusal 60046 gives it only for the right password; a wrong
  // one gets unknownLogin.
  return account->second.refusal;
}

}  // namespace

Reply AnswerLogin(const ServerIdentity& identity, const Request& request) {
  // The handshake offer goes out with refused logins as well.
  return Reply::Status(LoginStatus(identity, request), Int32(identity.offersHandshake ? kHandshakeOffered : 0));
}

Reply AnswerHandshake(const ServerIdentity& identity, const Request& request) {
  if (identity.refusesClient) return Reply::Status(kClientRefused);
  if (request.payload.size() != kHandshakeRequestSize) return Reply::Status(kClientRefused);
  return Reply::Status(0, Field(identity.agentVersion, kVersionWidth) + Field(identity.dbmsVersion, kVersionWidth) +
                              Int32(identity.taggedStrings ? 1 : 0) + Field(identity.locale, kLocaleWidth) +
                              Int32(identity.opSys) + Field(identity.serverType, kVersionWidth));
}

void ServerIdentity::Install(Simulator& simulator) const {
  // The handlers capture by value, so they don't depend on this object still existing when a
  // request comes.
  ServerIdentity copy = *this;
  simulator.Handle(kLoginCode, [copy](const Request& request) { return AnswerLogin(copy, request); });
  simulator.Handle(kHandshakeCode, [copy](const Request& request) { return AnswerHandshake(copy, request); });
  simulator.Handle(kMachineNameCode,
                   [copy](const Request&) { return Reply::Status(0, copy.machineName + std::string(1, '\0')); });
}

}  // namespace agentsim
