// The status codes of the services, besides the agent's own (status_codes.h).
#pragma once

enum ServiceStatus {
  kStatusNoSuchSession = 7020,  // a session id not in the list (also a dialogue naming more users than given)
  kStatusNoSuchAlert = 7021,    // an alert id not in the list
  kStatusNoSuchSpace = 7026,    // a space name not in the list
  kStatusNoSuchService = 7028,  // the server's client type did not create the service called
  kStatusBadParameter = 7029,            // a null argument a call needs (a backup call: also an empty text)
  kStatusBackupAllocationFailed = 7030,  // a backup request's payload could not be allocated
  kStatusReportFileFailed = 7031,  // a report's temporary file could not be created or written
};
