// How an exported function of a service reaches it: the named server is found
// and pinned for the call, then its service is called.
#pragma once
#include "agent/core/client_log.h"
#include "agent/core/dbserver.h"
#include "agent/core/server_table.h"
#include "agent/res/admagent_ids.h"
#include "agent/services/common/service_status.h"

// Calls call(service, status) for the named server's service: -1 with 7025 when
// the server is not connected, with 7028 and one log line (missingMessage) when
// its client type did not create that service (nothing else is touched). A null
// status is replaced by a local one.
template <class Service, class Call>
int WithService(const char* name, int* status, Service* DBServer::*member, Call call,
                int missingMessage = IDS_NO_SUCH_SERVICE) {
  int local = 0;
  if (!status) status = &local;
  ServerPin server = FindServer(name, status);
  if (!server) return -1;
  Service* service = server.get()->*member;
  if (!service) {
    FailWith(status, kStatusNoSuchService, missingMessage);
    return -1;
  }
  return call(*service, status);
}
