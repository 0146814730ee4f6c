// The agent's own status codes, written to a call's status out-parameter when it
// fails without an answer from the Server Agent. Any other non-zero status came
// from a Server Agent's reply and is passed on unchanged.
#pragma once

enum AgentStatus {
  kStatusOk = 0,
  kStatusWinsockNotStarted = 7000,
  kStatusSocketFailed = 7001,
  kStatusNoDynamicPort = 7005,
  kStatusListenFailed = 7006,
  kStatusAcceptFailed = 7007,
  kStatusServiceLookupFailed = 7008,
  kStatusHostLookupFailed = 7009,
  kStatusSocketModeFailed = 7010,
  kStatusConnectFailed = 7011,
  kStatusSendFailed = 7012,
  kStatusReceiveFailed = 7013,
  kStatusSelectFailed = 7014,
  kStatusCloseFailed = 7015,
  kStatusNoSuchServer = 7025,
  kStatusBadConnectMode = 7040,  // cfConnectToServer with a mode other than 0, 1 and 2
  kStatusNoSilentLogin = 7041,   // no saved login could log in without a dialog
  kStatusLoginHostNotInDirectory = 7042,
  kStatusLoginCancelled = 7043,
  kStatusNotInDirectory = 7044,
};
