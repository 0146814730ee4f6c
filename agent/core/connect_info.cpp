// What the connection set-up learned about a server, and its machine's name.
#include <cstring>
#include <memory>
#include <new>

#include "agent/admagent.h"
#include "agent/core/client_log.h"
#include "agent/core/server_table.h"
#include "agent/core/transport.h"
#include "agent/core/wire.h"
#include "agent/res/admagent_ids.h"

namespace {

const int kMachineNameCode = 1124;
const int kMachineBufferSize = 258;  // up to 257 characters and the NUL

// One field of a connected server for a getter without a status: -1 (and the
// log line of FindServer) when the server is not connected.
template <class Field>
int ReadServer(const char* name, Field read) {
  // This status is dropped, so getters that come through here report a missing server just by -1.
  // The pin lasts until the return, so another thread's disconnection cannot destroy the server
  // while read copies from it.
  int status = 0;
  ServerPin server = FindServer(name, &status);
  if (!server) return -1;
  read(*server.get());
  return 0;
}

}  // namespace

int cfGetAuthenticatedUserName(const char* name, CString* user) {
  // A null output is skipped, but the result still tells whether the server is connected.
  return ReadServer(name, [&](const DBServer& s) { if (user) *user = s.authenticatedUser; });
}

int cfGetServerVersionString(const char* name, CString* version) {
  return ReadServer(name, [&](const DBServer& s) { if (version) *version = s.serverVersion; });
}

int cfGetDBMSVersion(const char* name, CString* version) {
  return ReadServer(name, [&](const DBServer& s) { if (version) *version = s.dbmsVersion; });
}

int cfGetServerType(const char* name, CString* type) {
  return ReadServer(name, [&](const DBServer& s) { if (type) *type = s.serverType; });
}

int cfGetServerOpSys(const char* name, int* opSys) {
  return ReadServer(name, [&](const DBServer& s) { if (opSys) *opSys = s.opSys; });
}

int cfGetServerVersion(const char* name, int* isVersion2, int* status) {
  int local = 0;
  ServerPin server = FindServer(name, status ? status : &local);
  if (!server) return -1;
  // Only the first character counts: "2.1" gives 1, while the "1.0" that a new server starts with
  // gives 0.
  if (isVersion2) *isVersion2 = static_cast<unsigned char>(server->serverVersion[0]) >= '2' ? 1 : 0;
  return 0;
}

int cfServerMachineName(const char* name, char** machine, int* status) {
  int local = 0;
  if (!status) status = &local;
  ServerPin server = FindServer(name, status);
  if (!server) return -1;
  // Cleared before the request, so a failed exchange or allocation leaves null. A server that is
  // not connected has already returned, with *machine untouched.
  if (machine) *machine = nullptr;
  char* reply = nullptr;
  int length = 0;
  int result = server->connection->Transact(kMachineNameCode, nullptr, 0, &reply, &length, status);
  // Taken over before the result is tested, so a reply that came with a failure is freed too.
  std::unique_ptr<char[]> owned(reply);
  if (result != 0) return -1;
  // The nothrow form turns a lack of memory into a status instead of an exception.
  char* buffer = new (std::nothrow) char[kMachineBufferSize]();
  if (!buffer) {
    FailWith(status, -1, IDS_ALLOCATION_FAILED);
    return -1;
  }
  int start = kHeaderSize + kStatusSize;
  ReadField(buffer, kMachineBufferSize, reply + start, length - start);
  // The array passes to the caller, who must free it; without an output it is freed here.
  if (machine)
    *machine = buffer;
  else
    delete[] buffer;
  return 0;
}
