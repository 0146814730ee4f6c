// The receiver thread. Every update socket has one overlapped receive in
// flight on the receiver's completion port, so that one wait covers every
// socket however many there are, and a receive that completes has already
// brought its bytes (under Wine a wait on a set of sockets costs in
// proportion to the set, and a wait followed by a receive costs two round
// trips through the Wine server). Each wake-up takes every completion that
// has come, takes out of the received bytes every whole message (heartbeats
// are read here, anything else is queued for the dispatcher, all of one
// wake-up at once) and starts the next receive of each socket. Once per
// 200 ms tick the watchdog measures for each connection the time since its
// last heartbeat. Servers found lost are disconnected after the connection
// list's lock is left.
#include "agent/core/winsock.h"  // first: sizes the socket set

#include <climits>
#include <new>
#include <vector>

#include "agent/core/async_update.h"
#include "agent/core/client_agent.h"
#include "agent/core/client_log.h"
#include "agent/core/process_objects.h"
#include "agent/core/status_codes.h"
#include "agent/core/transport.h"
#include "agent/core/update_codes.h"
#include "agent/core/update_loss.h"
#include "agent/core/update_queue.h"
#include "agent/core/update_threads.h"
#include "agent/core/wire.h"
#include "agent/res/admagent_ids.h"

namespace {

HANDLE g_port = nullptr;  // the receiver's completion port, made at start-up

// What one receive of an update socket may bring: a burst of small messages
// comes in few receives.
const int kInboxBytes = 32768;

// The receive in flight on one update socket and the reader it fills. The
// receiver owns it apart from the connection: a disconnect closes the socket,
// which completes the receive with an error, and only then is the watch
// deleted, so that no receive ever writes into freed memory.
struct Watch {
  Watch(ServerConnection& connection)
      : connection(&connection), socket(connection.updateSocket), tag(connection.receiverTag),
        reader(connection.limits.maxMessageLength, kInboxBytes) {}
  OVERLAPPED overlapped{};  // first: a completion's OVERLAPPED is its watch
  ServerConnection* connection;
  SOCKET socket;
  unsigned tag;
  MessageReader reader;
};

// Completions taken by one wait, at most.
const ULONG kCompletionsPerWait = 64;

struct LostServer {
  char name[kNameWidth];
  unsigned connection;  // the serial of the connection found lost
  HWND window;
};

class Receiver {
 public:
  void Run();

 private:
  ULONG Wait(DWORD timeoutMs);
  void WatchNew(ConnectionList& list, HWND window);
  bool StartReceive(Watch& watch);
  void Complete(ConnectionList& list, const OVERLAPPED_ENTRY& entry, HWND window);
  void ReceiveAgain(HWND window);
  bool StillListed(ConnectionList& list, const Watch& watch);
  bool TakeMessages(Watch& watch, HWND window);
  void Deliver(ServerConnection& connection, char* message, int total);
  void HandOver();
  void Tick(ConnectionList& list, ULONGLONG now, HWND window);
  void NoteLost(const ServerConnection& connection, HWND window);
  bool Noted(const ServerConnection& connection) const;
  void HangUp(ServerConnection& connection, long error, HWND window);
  void ReportHeldHangUps();

  OVERLAPPED_ENTRY completions[kCompletionsPerWait];
  std::vector<AsyncUpdate*> ready;  // the updates of this wake-up, for the queue
  std::vector<Watch*> receiving;    // the watches whose next receive is to start
  std::vector<LostServer> lost;
  std::vector<long> heldHangUps;  // the errors of hang-ups met while a request was in flight
  unsigned nextTag = 0;
};

// Bytes wait unread on the connection's update socket: a receiver that was
// held up (waiting for a lock, or announcing a lost server behind another
// server's login dialog) finds much, and a heartbeat may lie among them.
bool HasUnread(const ServerConnection& connection) {
  u_long pending = 0;
  return ioctlsocket(connection.updateSocket, FIONREAD, &pending) == 0 && pending > 0;
}

DWORD RemainingInTick(ULONGLONG tickStart) {
  ULONGLONG passed = GetTickCount64() - tickStart;
  return passed >= kUpdateTickMs ? 0 : static_cast<DWORD>(kUpdateTickMs - passed);
}

// Winsock under Wine gives a thread an event of its own at its first
// synchronous socket call (here the watchdog's first look for unread bytes)
// and keeps it for the thread's life: the receiver makes such a call at its
// start, so that the handle is there before any server is connected, not
// first counted while servers are being lost.
void TakeThreadsSocketEvent() {
  u_long pending = 0;
  ioctlsocket(INVALID_SOCKET, FIONREAD, &pending);
}

void Receiver::Run() {
  TakeThreadsSocketEvent();
  ready.reserve(256);
  receiving.reserve(kCompletionsPerWait);
  ULONGLONG tickStart = GetTickCount64();
  for (;;) {
    ClientAgent* agent = TheAgent();
    if (!agent || UpdateThreadsStopping()) return;
    ConnectionList& list = agent->connections;
    // No lock is held while waiting, so connecting and disconnecting never
    // wait for the receiver's time-out.
    ULONG count = Wait(RemainingInTick(tickStart));
    HWND window = DisconnectWindow();
    {
      CSingleLock guard(list.Mutex());
      for (ULONG i = 0; i < count; ++i) Complete(list, completions[i], window);
      HandOver();
      ReceiveAgain(window);
      WatchNew(list, window);
      // Completions may still wait when the wait took all it could: their
      // heartbeats are read before anyone is judged silent, unless the tick
      // is late by a whole tick (a receiver that never catches up still
      // keeps its watchdog).
      ULONGLONG now = GetTickCount64();
      bool drained = count < kCompletionsPerWait;
      if (now - tickStart >= (drained ? kUpdateTickMs : 2 * kUpdateTickMs)) {
        Tick(list, now, window);
        tickStart = now;
      }
    }
    for (const LostServer& server : lost) AnnounceLostServer(server.name, server.connection, server.window);
    lost.clear();
  }
}

// The number of completions taken (0 when the time ran out).
ULONG Receiver::Wait(DWORD timeoutMs) {
  ULONG count = 0;
  if (GetQueuedCompletionStatusEx(g_port, completions, kCompletionsPerWait, &count, timeoutMs, FALSE)) return count;
  DWORD error = GetLastError();
  if (error != WAIT_TIMEOUT) {
    FailWithError(nullptr, kStatusSelectFailed, IDS_SELECT_FAILED, static_cast<long>(error));
    Sleep(timeoutMs ? timeoutMs : 1);
  }
  return 0;
}

// Connections whose set-up has succeeded since: their receives start. One
// whose set-up runs is not read yet: what its Server Agent sends meanwhile
// waits, and a failing set-up is its own one failure.
void Receiver::WatchNew(ConnectionList& list, HWND window) {
  for (int i = 0, count = list.GetSize(); i < count; ++i) {
    ServerConnection& connection = *list.GetAt(i);
    if (connection.receiverTag != 0 || !connection.setUp || connection.updateClosed ||
        connection.updateSocket == 0 || connection.updateSocket == INVALID_SOCKET)
      continue;
    if (++nextTag == 0) ++nextTag;  // 0 means "not seen yet"
    connection.receiverTag = nextTag;
    connection.heardAt = GetTickCount64() - static_cast<DWORD>(connection.sinceHeartbeat);
    Watch* watch = new (std::nothrow) Watch(connection);
    bool started = watch && CreateIoCompletionPort(reinterpret_cast<HANDLE>(watch->socket), g_port, 0, 0) &&
                   StartReceive(*watch);
    if (!started) {
      HangUp(connection, watch ? WSAGetLastError() : WSAENOBUFS, window);
      delete watch;
    }
  }
}

// A receive into the reader's space; its completion comes to the port also
// when it has finished at once.
bool Receiver::StartReceive(Watch& watch) {
  watch.overlapped = OVERLAPPED{};
  WSABUF buffer{static_cast<u_long>(watch.reader.SpaceSize()), watch.reader.Space()};
  DWORD received = 0;
  DWORD flags = 0;
  return WSARecv(watch.socket, &buffer, 1, &received, &flags, &watch.overlapped, nullptr) == 0 ||
         WSAGetLastError() == WSA_IO_PENDING;
}

// One receive has finished: its bytes are taken into messages, and the watch
// waits for its next receive, unless the connection is gone, hung up or out
// of step.
void Receiver::Complete(ConnectionList& list, const OVERLAPPED_ENTRY& entry, HWND window) {
  Watch* watch = reinterpret_cast<Watch*>(entry.lpOverlapped);
  if (!watch) return;  // a wake-up
  if (!StillListed(list, *watch)) {
    delete watch;  // disconnected: its socket was closed
    return;
  }
  ServerConnection& connection = *watch->connection;
  DWORD received = entry.dwNumberOfBytesTransferred;
  if (watch->overlapped.Internal != 0 || received == 0) {
    DWORD flags = 0;
    bool failed = !WSAGetOverlappedResult(watch->socket, &watch->overlapped, &received, FALSE, &flags);
    HangUp(connection, failed ? WSAGetLastError() : WSAECONNRESET, window);
    delete watch;
    return;
  }
  watch->reader.Commit(static_cast<int>(received));
  if (!TakeMessages(*watch, window)) {
    delete watch;
    return;
  }
  receiving.push_back(watch);
}

// The next receive of every watch whose receive has finished, once their
// messages are with the dispatcher.
void Receiver::ReceiveAgain(HWND window) {
  for (Watch* watch : receiving) {
    if (StartReceive(*watch)) continue;
    HangUp(*watch->connection, WSAGetLastError(), window);
    delete watch;
  }
  receiving.clear();
}

// The connection may have been disconnected, and its memory or socket number
// reused, while the receive was in flight: the tag tells the same object from
// a new one.
bool Receiver::StillListed(ConnectionList& list, const Watch& watch) {
  for (int i = 0, count = list.GetSize(); i < count; ++i) {
    ServerConnection* connection = list.GetAt(i);
    if (connection == watch.connection)
      return connection->receiverTag == watch.tag && connection->updateSocket == watch.socket &&
             !connection->updateClosed;
  }
  return false;
}

// False when the stream is out of step (the server is then lost).
bool Receiver::TakeMessages(Watch& watch, HWND window) {
  for (;;) {
    char* message = nullptr;
    int total = 0;
    MessageReader::State state = watch.reader.Next(&message, &total);
    if (state == MessageReader::State::kNeedMore) return true;
    if (state == MessageReader::State::kBadLength) {
      HangUp(*watch.connection, WSAEMSGSIZE, window);
      return false;
    }
    Deliver(*watch.connection, message, total);
  }
}

// The Server Agent closed the update connection, it broke, or its stream is
// out of step: nothing more is read from it, and the server is lost at once,
// or, while a request of the console waits on it, at the next tick: a Server
// Agent that hangs up closes both connections, and the request, failing with
// the same hang-up, reports it first.
void Receiver::HangUp(ServerConnection& connection, long error, HWND window) {
  connection.updateClosed = 1;
  if (connection.RequestInFlight()) {
    heldHangUps.push_back(error);
    return;
  }
  FailWithError(nullptr, kStatusReceiveFailed, IDS_RECEIVE_ASYNC_FAILED, error);
  NoteLost(connection, window);
}

// The hang-ups held for a request in flight are reported; the tick then
// finds their connections closed.
void Receiver::ReportHeldHangUps() {
  for (long error : heldHangUps) FailWithError(nullptr, kStatusReceiveFailed, IDS_RECEIVE_ASYNC_FAILED, error);
  heldHangUps.clear();
}

void Receiver::Deliver(ServerConnection& connection, char* message, int total) {
  if (GetInt32(message + kHeaderCodeOffset) == kPushHeartbeat) {
    if (total >= kHeaderSize + 4) {
      connection.heartbeatInterval = GetInt32(message + kHeaderSize);
      connection.sinceHeartbeat = 0;
      connection.heardAt = GetTickCount64();
    } else {
      FailWithError(nullptr, kStatusReceiveFailed, IDS_RECEIVE_ASYNC_FAILED, WSAEMSGSIZE);
    }
    delete[] message;
    return;
  }
  // A message belongs to the server of the connection it came on, whatever
  // name its sender wrote into it.
  CopyField(message + kHeaderNameOffset, connection.serverName, kNameWidth);
  AsyncUpdate* update = new (std::nothrow) AsyncUpdate(message, total, connection.Serial());
  if (!update) {
    delete[] message;
    return;
  }
  ready.push_back(update);
}

// The updates of this wake-up go to the queue together: the dispatcher is
// woken once for them.
void Receiver::HandOver() {
  if (ready.empty()) return;
  UpdateQueue* queue = TheUpdateQueue();
  if (queue)
    queue->Put(ready.data(), static_cast<int>(ready.size()));
  else
    for (AsyncUpdate* update : ready) delete update;
  ready.clear();
}

// The time since the last heartbeat is measured, not counted in passes: a
// pass that took long (the receiver waited for a disconnect) neither stretches
// nor shortens the four intervals, and heartbeats read late count when read.
// A connection with bytes still unread is not judged silent until they are.
void Receiver::Tick(ConnectionList& list, ULONGLONG now, HWND window) {
  ReportHeldHangUps();
  for (int i = 0, count = list.GetSize(); i < count; ++i) {
    ServerConnection& connection = *list.GetAt(i);
    if (connection.receiverTag == 0) continue;  // not read yet: counted once it is
    ULONGLONG since = now > connection.heardAt ? now - connection.heardAt : 0;
    connection.sinceHeartbeat = since > INT_MAX ? INT_MAX : static_cast<int>(since);
    unsigned long long limit = static_cast<unsigned long long>(static_cast<DWORD>(connection.heartbeatInterval)) * 4000;
    bool silent = window && limit < static_cast<DWORD>(connection.sinceHeartbeat) && !HasUnread(connection);
    if ((connection.updateClosed || silent) && !Noted(connection)) NoteLost(connection, window);
  }
}

void Receiver::NoteLost(const ServerConnection& connection, HWND window) {
  LostServer server;
  CopyField(server.name, connection.serverName, sizeof server.name);
  server.connection = connection.Serial();
  server.window = window;
  lost.push_back(server);
}

bool Receiver::Noted(const ServerConnection& connection) const {
  for (const LostServer& server : lost)
    if (server.connection == connection.Serial()) return true;
  return false;
}

}  // namespace

bool CreateReceiverPort() {
  g_port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
  return g_port != nullptr;
}

void WakeUpdateReceiver() {
  if (g_port) PostQueuedCompletionStatus(g_port, 0, 0, nullptr);
}

DWORD WINAPI UpdateReceiver(LPVOID) {
  if (!AwaitUpdateStart()) return 0;
  Receiver* receiver = new (std::nothrow) Receiver();
  if (!receiver) return 0;
  receiver->Run();
  delete receiver;
  return 0;
}
