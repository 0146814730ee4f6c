// The sockets of the agent: the pair of TCP connections to one server's Server
// Agent, and the process-wide listener on which Server Agents call back. This
// file moves bytes; what they mean is the business of wire.h and its callers.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/core/winsock.h"
#include "agent/core/wire_reader.h"
#include "framework/lock.h"
#include "framework/object.h"

// Time and size limits of the transport, read from the registry (README):
// HKEY_LOCAL_MACHINE\SOFTWARE\Vendrel\Orvane\CurrentVersion\Admagent, DWORD values
// "ConnectTimeoutMs", "ReplyTimeoutMs", "MaxMessageBytes", "CallbackTimeoutMs"
// and "CheckCallbackAddress".
struct TransportLimits {
  DWORD connectTimeoutMs;  // connecting to a Server Agent; default 30 s
  DWORD replyTimeoutMs;    // waiting for a whole reply, and bounding a send; default 120 s
  int maxMessageLength;    // largest payload accepted; default 16 MiB
  DWORD callbackTimeoutMs; // waiting for the Server Agent's update connection; default 30 s
  bool checkCallbackAddress;  // the call-back must come from the address the request
                              // connection reached (default); 0 in the registry: any
};

AGENT_EXPORT TransportLimits DefaultTransportLimits();
AGENT_EXPORT TransportLimits ReadTransportLimits();

// Readiness of a socket: direction 0 asks for writable, 1 for readable. Waits up
// to timeoutMs (0: a poll). 1 ready, 0 not (yet), -1 the wait failed: status 7014
// and log line 60024.
AGENT_EXPORT int WaitReady(SOCKET socket, int direction, int* status, DWORD timeoutMs = 0);

struct UpdateWatch;

class AGENT_API ServerConnection : public CObject {
 public:
  // Starts this object's use of Winsock (version 1.1), reads the limits; the name
  // is cut to 18 characters. The destructor ends that use of Winsock (and
  // closes a request socket that a Close left to a request in flight).
  explicit ServerConnection(const char* name);
  ~ServerConnection() override;

  const char* Name() const { return serverName; }
  // This connection's number in the process: never 0, never given twice, so
  // that what came on it is not taken for a later connection of the same name.
  unsigned Serial() const { return serial; }
  // Connection objects alive in the process (a leak shows in tests).
  static int Live();

  // Opens the request connection to the Server Agent that the host directory
  // names for this server. 0, or -1 with the status and one log line.
  int Connect(int* status);
  // Sends the whole buffer; 0 or -1 (7012).
  int SendBuffer(SOCKET socket, const char* bytes, int count, int* status);
  // Reads one whole message; the caller frees it with delete[]. 0 or -1 (7013,
  // logged with logNumber: 60019 update socket, 60020 request socket).
  int ReadMessage(SOCKET socket, char** message, int* total, int* status, int logNumber);
  // Sends one request and reads its reply. Requests on one connection are one at
  // a time: a second caller waits until the first has its reply. The reply (whole
  // message, freed by the caller with delete[]) is handed out also when its
  // status is not 0; the result is then -1 with that status.
  int Transact(int code, const void* payload, int length, char** reply, int* replyLength, int* status);
  // Closes both sockets without waiting: later requests fail at once. A
  // Transact running on another thread keeps the request socket (shut down)
  // until it ends, and closes it then; the destructor closes one still open.
  int Close();
  // True while a request on this connection waits for its reply (on another
  // thread).
  bool RequestInFlight();
  // True once the request stream may be out of step (a reply that did not come
  // whole in time, a hang-up, a false length): requests then fail at once.
  bool OutOfStep() const { return broken != 0; }

  SOCKET updateSocket;    // accepted from the Server Agent; 0 until then
  char serverName[19];    // goes into the header of every request
  int winsockReady;       // 1 when this object's Winsock start-up succeeded
  SOCKET requestSocket;   // opened by Connect
  TransportLimits limits;
  // Under the connection list's lock.
  int setUp;    // 1 once its connection set-up has succeeded: only then is it read
  int watched;  // 1 once a receiver thread reads its update socket
  // Kept by the update receiver threads under the connection's receive lock
  // (ReceiveLockOf), which also guards the closing of the update socket.
  UpdateWatch* watch;     // the receive in flight on the update socket; null when none
  int heartbeatInterval;  // seconds; 999999 until the first heartbeat
  int sinceHeartbeat;     // milliseconds since the last heartbeat
  int updateClosed;       // the update connection hung up or broke: no longer read
  ULONGLONG heardAt;      // when the last heartbeat was read (or a receiver first saw it)

 private:
  int ReadMessageWithin(SOCKET socket, char** message, int* total, int* status, int logNumber, ULONGLONG deadline);
  // Transact's work, under the request lock.
  int TransactHeld(int code, const void* payload, int length, char** reply, int* replyLength, int* status);
  // Under the request lock: the request socket is closed and forgotten.
  void CloseRequestSocket();
  // Gives the socket the reply limit as its receive time-out.
  void SetReceiveLimit(SOCKET socket);

  const unsigned serial;
  MessageReader requestReader;  // bytes received on each socket, cut into messages
  MessageReader updateReader;   // (ReadMessage's; the receiver thread keeps a reader of its own)
  CCriticalSectionLock requestLock;  // held from a request's send to the end of its reply
  DWORD receiveLimitSet;             // the receive time-out the request socket has (0: none)
  volatile LONG broken;  // the request stream may be out of step: requests fail at once
  volatile LONG closePending;  // Close left the request socket to the request in flight
};

class AGENT_API UpdateListener : public CObject {
 public:
  static const int kFirstPort = 3000;
  static const int kPortCount = 100;

  // Starts Winsock (version 1.1). The destructor closes the listening socket and
  // ends that use of Winsock.
  UpdateListener();
  ~UpdateListener() override;

  // Creates the socket and binds it to the first free port from 3000 on (100
  // ports). 0; -1 (7000, 7005); or, when the socket cannot be created, the
  // Winsock error (7001).
  int CreateSocket(int* status);
  int Listen(int* status);
  int GetPort() const { return port; }
  // Accepts one call. timeoutMs bounds the wait (INFINITE: as long as it takes);
  // with a peer address given, calls from other addresses are closed, each
  // with a log line naming both addresses (60075), and the wait goes on. The
  // socket, or INVALID_SOCKET with the status (7007, 7010).
  SOCKET Accept(int* status, DWORD timeoutMs = INFINITE, const in_addr* peer = nullptr);

  int port;
  SOCKET listenSocket;
  int winsockReady;
};
