// What the simulator says about itself when a client connects: the login
// (checked against its own user table), the version handshake and the name of
// its machine. Install puts the handlers of messages 2005, 2008 and 1124 on a
// simulator; each handler works on a copy of the identity taken at that time.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "simulator.h"

namespace agentsim {

struct Account {
  std::string password;
  int32_t refusal = 0;  // not 0: this user's logins are refused with that status (60046, 60048, ...)
};

struct ServerIdentity {
  std::map<std::string, Account> users;
  int32_t unknownLogin = 60047;  // refusal of an unknown user or a wrong password
  bool offersHandshake = true;   // the login reply carries 9999

  bool refusesClient = false;    // the handshake is answered with 6042
  std::string agentVersion = "2.0";
  std::string dbmsVersion = "9.40.UC1";
  bool taggedStrings = false;
  std::string locale = "en_us.8859-1";
  int32_t opSys = 2;
  std::string serverType = "TPQ";

  std::string machineName = "simhost";

  void Install(Simulator& simulator) const;
};

// The reply to a login payload (user field, encoded password), by the identity.
Reply AnswerLogin(const ServerIdentity& identity, const Request& request);
Reply AnswerHandshake(const ServerIdentity& identity, const Request& request);

}  // namespace agentsim
