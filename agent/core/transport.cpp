#include "agent/core/transport.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "agent/core/client_log.h"
#include "agent/core/directory.h"
#include "agent/core/status_codes.h"
#include "agent/core/update_threads.h"
#include "agent/core/wire.h"
#include "agent/res/admagent_ids.h"

namespace {

const char kSettingsKey[] = "SOFTWARE\\Vendrel\\Orvane\\CurrentVersion\\Admagent";

// A failed step of connecting: the status, the log message and, for the
// messages that carry one, the Winsock error.
struct StepFailure {
  int code = 0;
  int message = 0;
  long error = -1;  // -1: the message has no error number
};

StepFailure Failed(int code, int message, long error = -1) { return StepFailure{code, message, error}; }

void Report(int* status, const StepFailure& failure) {
  if (failure.error < 0)
    FailWith(status, failure.code, failure.message);
  else
    FailWithError(status, failure.code, failure.message, failure.error);
}

bool ReadDword(HKEY key, const char* name, DWORD* value) {
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof data;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return false;
  *value = data;
  return true;
}

bool SetBlocking(SOCKET socket, bool blocking) {
  u_long nonBlocking = blocking ? 0 : 1;
  return ioctlsocket(socket, FIONBIO, &nonBlocking) == 0;
}

// A service text of digits only is the port itself; any other goes through the
// services database. The port comes out in network order.
bool ResolveService(const char* service, u_short* port) {
  size_t length = strlen(service);
  if (length > 0 && length <= 5 && strspn(service, "0123456789") == length) {
    long number = strtol(service, nullptr, 10);
    if (number < 1 || number > 65535) {
      WSASetLastError(WSANO_DATA);
      return false;
    }
    *port = htons(static_cast<u_short>(number));
    return true;
  }
  servent* entry = getservbyname(service, "tcp");
  if (!entry) return false;
  *port = static_cast<u_short>(entry->s_port);
  return true;
}

bool ResolveHost(const char* host, sockaddr_in* address) {
  hostent* entry = gethostbyname(host);
  if (!entry) return false;
  if (entry->h_addrtype != AF_INET || entry->h_length != 4 || !entry->h_addr_list[0]) {
    WSASetLastError(WSANO_DATA);
    return false;
  }
  address->sin_family = static_cast<short>(entry->h_addrtype);
  memcpy(&address->sin_addr, entry->h_addr_list[0], 4);
  return true;
}

// Connects a non-blocking socket within the time limit; false with the error.
bool ConnectWithin(SOCKET socket, const sockaddr_in& address, DWORD timeoutMs, long* error) {
  if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  *error = WSAGetLastError();
  if (*error != WSAEWOULDBLOCK) return false;
  fd_set writable;
  fd_set failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(socket, &writable);
  FD_SET(socket, &failed);
  timeval limit{static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000};
  int ready = select(0, nullptr, &writable, &failed, &limit);
  if (ready < 0) {
    *error = WSAGetLastError();
    return false;
  }
  if (ready == 0) {
    *error = WSAETIMEDOUT;
    return false;
  }
  int socketError = 0;
  int size = sizeof socketError;
  getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&socketError), &size);
  if (socketError != 0 || FD_ISSET(socket, &failed)) {
    *error = socketError ? socketError : WSAECONNREFUSED;
    return false;
  }
  return true;
}

// The steps of opening the request connection; the socket made so far is left
// in *socket for the one cleanup of the caller.
StepFailure OpenRequestSocket(const char* serverName, int winsockReady, DWORD connectTimeoutMs, SOCKET* socketOut) {
  HostsEntry entry;
  if (LookUpServer(serverName, &entry) != 0) return Failed(kStatusNotInDirectory, IDS_NOT_IN_HOSTS);
  char host[kNameWidth];
  char service[kNameWidth];
  ReadField(host, sizeof host, entry.host, sizeof entry.host);
  ReadField(service, sizeof service, entry.service, sizeof entry.service);
  if (!winsockReady) return Failed(kStatusWinsockNotStarted, IDS_WSASTARTUP_FAILED);
  sockaddr_in address{};
  if (!ResolveService(service, &address.sin_port))
    return Failed(kStatusServiceLookupFailed, IDS_GETSERVBYNAME_FAILED, WSAGetLastError());
  if (!ResolveHost(host, &address)) return Failed(kStatusHostLookupFailed, IDS_GETHOSTBYNAME_FAILED, WSAGetLastError());
  *socketOut = socket(AF_INET, SOCK_STREAM, 0);
  if (*socketOut == INVALID_SOCKET) return Failed(kStatusSocketFailed, IDS_REQUEST_SOCKET_FAILED, WSAGetLastError());
  // Connecting runs non-blocking so that it can be bounded; the connection then
  // works in blocking mode, every wait being a readiness wait with a limit.
  if (!SetBlocking(*socketOut, false)) return Failed(kStatusSocketModeFailed, IDS_IOCTL_SYNC_FAILED, WSAGetLastError());
  long error = 0;
  if (!ConnectWithin(*socketOut, address, connectTimeoutMs, &error))
    return Failed(kStatusConnectFailed, IDS_CONNECT_FAILED, error);
  if (!SetBlocking(*socketOut, true)) return Failed(kStatusSocketModeFailed, IDS_IOCTL_SYNC_FAILED, WSAGetLastError());
  return StepFailure{};
}

DWORD RemainingMs(ULONGLONG deadline) {
  ULONGLONG now = GetTickCount64();
  return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

void LogRefusedCallback(in_addr from, in_addr expected) {
  std::string caller = inet_ntoa(from);  // inet_ntoa's buffer is reused by the next call
  const FormatArg addresses[] = {FormatArg::Text(caller.c_str()), FormatArg::Text(inet_ntoa(expected))};
  LogMessageWith(IDS_CALLBACK_REFUSED, addresses, 2);
}

void CloseSocket(SOCKET& socket) {
  if (socket != INVALID_SOCKET && socket != 0) closesocket(socket);
  socket = INVALID_SOCKET;
}

}  // namespace

TransportLimits DefaultTransportLimits() { return TransportLimits{30000, 120000, 16 * 1024 * 1024, 30000, true}; }

TransportLimits ReadTransportLimits() {
  TransportLimits limits = DefaultTransportLimits();
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return limits;
  ReadDword(key, "ConnectTimeoutMs", &limits.connectTimeoutMs);
  ReadDword(key, "ReplyTimeoutMs", &limits.replyTimeoutMs);
  ReadDword(key, "CallbackTimeoutMs", &limits.callbackTimeoutMs);
  DWORD maxBytes = 0;
  if (ReadDword(key, "MaxMessageBytes", &maxBytes) && maxBytes <= 0x7FFFFFFF - kHeaderSize)
    limits.maxMessageLength = static_cast<int>(maxBytes);
  DWORD check = 1;
  if (ReadDword(key, "CheckCallbackAddress", &check)) limits.checkCallbackAddress = check != 0;
  RegCloseKey(key);
  return limits;
}

int WaitReady(SOCKET socket, int direction, int* status, DWORD timeoutMs) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  timeval limit{static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000};
  int result = direction == 0 ? select(0, nullptr, &set, nullptr, &limit) : select(0, &set, nullptr, nullptr, &limit);
  if (result < 0) {
    FailWithError(status, kStatusSelectFailed, IDS_SELECT_FAILED, WSAGetLastError());
    return -1;
  }
  return FD_ISSET(socket, &set) ? 1 : 0;
}

namespace {
volatile LONG g_liveConnections = 0;
volatile LONG g_lastSerial = 0;
}  // namespace

int ServerConnection::Live() { return InterlockedCompareExchange(&g_liveConnections, 0, 0); }

ServerConnection::ServerConnection(const char* name)
    : updateSocket(0),
      winsockReady(0),
      requestSocket(INVALID_SOCKET),
      limits(ReadTransportLimits()),
      setUp(0),
      watched(0),
      watch(nullptr),
      heartbeatInterval(999999),
      sinceHeartbeat(0),
      updateClosed(0),
      heardAt(0),
      serial(static_cast<unsigned>(InterlockedIncrement(&g_lastSerial))),
      requestReader(limits.maxMessageLength),
      updateReader(limits.maxMessageLength),
      receiveLimitSet(0),
      broken(0),
      closePending(0) {
  WSADATA data;
  winsockReady = WSAStartup(MAKEWORD(1, 1), &data) == 0 ? 1 : 0;
  CopyField(serverName, name ? name : "", sizeof serverName);
  InterlockedIncrement(&g_liveConnections);
}

ServerConnection::~ServerConnection() {
  CloseUpdateSocket(*this);    // a receiver thread must not read into this object any more
  CloseSocket(requestSocket);  // left open by a Close while a request was in flight
  if (winsockReady) WSACleanup();
  InterlockedDecrement(&g_liveConnections);
}

int ServerConnection::Connect(int* status) {
  SOCKET opened = INVALID_SOCKET;
  StepFailure failure = OpenRequestSocket(serverName, winsockReady, limits.connectTimeoutMs, &opened);
  if (failure.code) {
    CloseSocket(opened);
    Report(status, failure);
    return -1;
  }
  DWORD sendLimit = limits.replyTimeoutMs;
  setsockopt(opened, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&sendLimit), sizeof sendLimit);
  CSingleLock guard(requestLock);
  requestSocket = opened;
  requestReader.Reset();
  receiveLimitSet = 0;
  broken = 0;
  return 0;
}

int ServerConnection::SendBuffer(SOCKET socket, const char* bytes, int count, int* status) {
  // A blocking send, bounded by the socket's send time-out (set by Connect).
  while (count > 0) {
    int sent = send(socket, bytes, count, 0);
    if (sent <= 0) {
      FailWithError(status, kStatusSendFailed, IDS_SEND_FAILED, sent < 0 ? WSAGetLastError() : WSAECONNRESET);
      return -1;
    }
    bytes += sent;
    count -= sent;
  }
  return 0;
}

int ServerConnection::ReadMessage(SOCKET socket, char** message, int* total, int* status, int logNumber) {
  return ReadMessageWithin(socket, message, total, status, logNumber, GetTickCount64() + limits.replyTimeoutMs);
}

int ServerConnection::ReadMessageWithin(SOCKET socket, char** message, int* total, int* status, int logNumber,
                                        ULONGLONG deadline) {
  *message = nullptr;
  MessageReader local(limits.maxMessageLength);
  MessageReader& reader = socket == requestSocket ? requestReader : socket == updateSocket ? updateReader : local;
  reader.SetMaxLength(limits.maxMessageLength);
  // Each receive blocks until bytes arrive or the socket's receive time-out (the
  // reply limit) runs out; the deadline bounds a message that trickles in.
  SetReceiveLimit(socket);
  for (;;) {
    long error = 0;
    MessageReader::State state = reader.Next(message, total);
    if (state == MessageReader::State::kComplete) return 0;
    if (state == MessageReader::State::kBadLength) {
      error = WSAEMSGSIZE;
    } else if (reader.Partial() && GetTickCount64() >= deadline) {
      error = WSAETIMEDOUT;
    } else {
      int received = recv(socket, reader.Space(), reader.SpaceSize(), 0);
      if (received == 0)
        error = WSAECONNRESET;  // the peer closed the connection
      else if (received < 0)
        error = WSAGetLastError();
      else
        reader.Commit(received);
    }
    if (error) {
      FailWithError(status, kStatusReceiveFailed, logNumber, error);
      return -1;
    }
  }
}

void ServerConnection::SetReceiveLimit(SOCKET socket) {
  if (socket == requestSocket && receiveLimitSet == limits.replyTimeoutMs) return;
  DWORD limit = limits.replyTimeoutMs;
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
  if (socket == requestSocket) receiveLimitSet = limit;
}

int ServerConnection::Transact(int code, const void* payload, int length, char** reply, int* replyLength,
                               int* status) {
  if (reply) *reply = nullptr;
  if (replyLength) *replyLength = 0;
  CSingleLock guard(requestLock);
  int result = TransactHeld(code, payload, length, reply, replyLength, status);
  // A Close while this request was in flight left the socket to it.
  if (closePending) CloseRequestSocket();
  return result;
}

int ServerConnection::TransactHeld(int code, const void* payload, int length, char** reply, int* replyLength,
                                   int* status) {
  if (broken || requestSocket == INVALID_SOCKET) {
    FailWithError(status, kStatusReceiveFailed, IDS_RECEIVE_SYNC_FAILED, WSAENOTCONN);
    return -1;
  }
  char* request = BuildMessage(code, serverName, payload, length < 0 ? 0 : length);
  int sent = SendBuffer(requestSocket, request, kHeaderSize + (length < 0 ? 0 : length), status);
  delete[] request;
  // From here on a failure may leave part of a request or reply in the stream.
  char* message = nullptr;
  int total = 0;
  if (sent != 0 || ReadMessageWithin(requestSocket, &message, &total, status, IDS_RECEIVE_SYNC_FAILED,
                                     GetTickCount64() + limits.replyTimeoutMs) != 0) {
    broken = 1;
    return -1;
  }
  if (total < kHeaderSize + kStatusSize) {
    // Every reply holds a status: this length is false, and what follows it
    // would be taken for the next reply.
    broken = 1;
    delete[] message;
    FailWithError(status, kStatusReceiveFailed, IDS_RECEIVE_SYNC_FAILED, WSAECONNRESET);
    return -1;
  }
  int replyStatus = GetInt32(message + kHeaderSize);
  if (status) *status = replyStatus;
  if (reply) {
    *reply = message;
    if (replyLength) *replyLength = total;
  } else {
    delete[] message;
  }
  return replyStatus == 0 ? 0 : -1;
}

bool ServerConnection::RequestInFlight() {
  if (!TryEnterCriticalSection(requestLock.Get())) return true;
  requestLock.Unlock();
  return false;
}

int ServerConnection::Close() {
  broken = 1;
  if (requestSocket != INVALID_SOCKET) shutdown(requestSocket, SD_BOTH);
  CloseUpdateSocket(*this);
  updateReader.Reset();
  // A Transact in flight on another thread keeps the request socket (under
  // Wine shutting it down does not wake its receive, which may wait for the
  // whole reply limit): it closes the socket when it ends, else the
  // destructor does. Close never waits, so no thread that disconnects a
  // server is held up by a request of another.
  if (TryEnterCriticalSection(requestLock.Get())) {
    CloseRequestSocket();
    requestLock.Unlock();
  } else {
    closePending = 1;
  }
  return 0;
}

void ServerConnection::CloseRequestSocket() {
  CloseSocket(requestSocket);
  requestReader.Reset();
  closePending = 0;
}

UpdateListener::UpdateListener() : port(0), listenSocket(INVALID_SOCKET), winsockReady(0) {
  WSADATA data;
  winsockReady = WSAStartup(MAKEWORD(1, 1), &data) == 0 ? 1 : 0;
}

UpdateListener::~UpdateListener() {
  CloseSocket(listenSocket);
  if (winsockReady) WSACleanup();
}

int UpdateListener::CreateSocket(int* status) {
  if (!winsockReady) {
    FailWith(status, kStatusWinsockNotStarted, IDS_WSASTARTUP_FAILED);
    return -1;
  }
  listenSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listenSocket == INVALID_SOCKET) {
    int error = WSAGetLastError();
    FailWithError(status, kStatusSocketFailed, IDS_LISTEN_SOCKET_FAILED, error);
    return error;
  }
  for (int candidate = kFirstPort; candidate < kFirstPort + kPortCount; ++candidate) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<u_short>(candidate));
    if (bind(listenSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      port = candidate;
      return 0;
    }
  }
  FailWith(status, kStatusNoDynamicPort, IDS_NO_DYNAMIC_PORT);
  return -1;
}

int UpdateListener::Listen(int* status) {
  if (listen(listenSocket, 5) != 0) {
    FailWithError(status, kStatusListenFailed, IDS_LISTEN_FAILED, WSAGetLastError());
    return -1;
  }
  return 0;
}

SOCKET UpdateListener::Accept(int* status, DWORD timeoutMs, const in_addr* peer) {
  if (status) *status = 0;
  ULONGLONG deadline = timeoutMs == INFINITE ? 0 : GetTickCount64() + timeoutMs;
  for (;;) {
    if (timeoutMs != INFINITE) {
      int ready = WaitReady(listenSocket, 1, status, RemainingMs(deadline));
      if (ready < 0) return INVALID_SOCKET;
      if (ready == 0) {
        FailWithError(status, kStatusAcceptFailed, IDS_ACCEPT_FAILED, WSAETIMEDOUT);
        return INVALID_SOCKET;
      }
    }
    sockaddr_in from{};
    int fromSize = sizeof from;
    SOCKET accepted = accept(listenSocket, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (accepted == INVALID_SOCKET) {
      FailWithError(status, kStatusAcceptFailed, IDS_ACCEPT_FAILED, WSAGetLastError());
      return INVALID_SOCKET;
    }
    if (peer && from.sin_addr.s_addr != peer->s_addr) {
      // Not from the address that was asked to call back: an administrator
      // sees both, and may allow any (CheckCallbackAddress 0).
      closesocket(accepted);
      LogRefusedCallback(from.sin_addr, *peer);
      continue;
    }
    if (!SetBlocking(accepted, true)) {
      FailWithError(status, kStatusSocketModeFailed, IDS_IOCTL_ASYNC_FAILED, WSAGetLastError());
      closesocket(accepted);
      return INVALID_SOCKET;
    }
    return accepted;
  }
}
