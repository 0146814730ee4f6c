// The receiver threads. Every update socket has one overlapped receive in
// flight on the receivers' completion port, so that a wait covers every
// socket however many there are, and a receive that completes has already
// brought its bytes (under Wine a wait on a set of sockets costs in
// proportion to the set, and a wait followed by a receive costs two round
// trips through the Wine server). Each wake-up of a receiver takes the
// completions that have come, takes out of the received bytes every whole
// message (heartbeats are read here, anything else is queued for the
// dispatcher, all of one wake-up at once) and then starts the next receive of
// each of those sockets: a socket's messages are queued before its next
// bytes can be read, so they keep their order whichever receiver reads them.
// A receiver works on a connection under that connection's receive lock
// only, so that the receivers' round trips overlap. Once per 200 ms tick one
// of them, under the connection list's lock, starts reading the connections
// set up since and lets the watchdog measure for each connection the time
// since its last heartbeat. Servers found lost are disconnected after every
// lock is left.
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

// The receive in flight on one update socket and the reader it fills. It
// lives apart from the connection: a connection that closes its update socket
// lets go of it (under the receive lock), the close completes the receive with
// an error, and only then is it deleted, so that no receive ever writes into
// freed memory.
struct UpdateWatch {
  UpdateWatch(ServerConnection& owner, int inboxBytes)
      : skipsPort(false),
        connection(&owner),
        serial(owner.Serial()),
        socket(owner.updateSocket),
        reader(owner.limits.maxMessageLength, inboxBytes) {}
  OVERLAPPED overlapped{};  // first: a completion's OVERLAPPED is its watch
  bool skipsPort;  // a receive that finishes at once brings no completion to the port
  ServerConnection* connection;  // null once the connection has let go of it
  unsigned serial;               // the connection's: it names the receive lock
  SOCKET socket;
  MessageReader reader;
};

namespace {

// The receive locks, chosen by a connection's serial. Allocated once and never
// destroyed: a connection may be deleted after the library's statics are gone.
const unsigned kReceiveLocks = 64;
CCriticalSectionLock& ReceiveLock(unsigned serial) {
  static CCriticalSectionLock* locks = new CCriticalSectionLock[kReceiveLocks];
  return locks[serial % kReceiveLocks];
}

HANDLE g_port = nullptr;  // the receivers' completion port, made at start-up

// What one receive of an update socket may bring: a burst of small messages
// comes in few receives.
const int kInboxBytes = 32768;

// Completions taken by one wait, at most.
const ULONG kCompletionsPerWait = 64;

// Receives of one socket that a receiver takes in a row when each finds its
// bytes already there; the next goes to the port as a completion, so that one
// busy socket does not keep a receiver from the others.
const int kReceivesInARow = 8;

// How a receive started.
enum class Started { kPending, kDone, kFailed };

// Set when a connection's set-up has succeeded: the next receiver to wake
// starts reading it.
volatile LONG g_newConnections = 0;

// A moment that every receiver reads and one writes: 64 bits, read and
// written whole.
class SharedMoment {
 public:
  constexpr explicit SharedMoment(LONGLONG initial) : value(initial) {}
  ULONGLONG Get() { return static_cast<ULONGLONG>(InterlockedCompareExchange64(&value, 0, 0)); }
  void Set(ULONGLONG moment) { InterlockedExchange64(&value, static_cast<LONGLONG>(moment)); }

 private:
  volatile LONGLONG value;
};

// The start of the current tick, and the lock of the receiver running the
// watchdog (one at a time).
SharedMoment g_tickStart(0);
CCriticalSectionLock& TickLock() {
  static CCriticalSectionLock* lock = new CCriticalSectionLock;  // never destroyed, as the receive locks
  return *lock;
}

// The earliest moment at which a connection, silent until then, falls due to
// be judged lost (as of the last tick; LLONG_MAX: none): a receiver's wait
// ends then, so that the loss is found when it falls due, not up to a tick
// later.
SharedMoment g_nextJudgement(LLONG_MAX);

ULONGLONG Elapsed(ULONGLONG since, ULONGLONG now) { return now > since ? now - since : 0; }

// A tick is due a tick after the last one (two when completions still wait
// to be taken), or when a silent connection falls due and none wait.
bool TickDue(bool drained, ULONGLONG now) {
  if (Elapsed(g_tickStart.Get(), now) >= (drained ? kUpdateTickMs : 2 * kUpdateTickMs)) return true;
  return drained && now >= g_nextJudgement.Get();
}

// The errors of hang-ups met while a request was in flight, reported at the
// next tick. Its lock is taken last, under any other.
CCriticalSectionLock& HeldHangUpsLock() {
  static CCriticalSectionLock* lock = new CCriticalSectionLock;
  return *lock;
}
std::vector<long>& HeldHangUps() {
  static std::vector<long>* errors = new std::vector<long>;
  return *errors;
}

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
  void Watch(ServerConnection& connection, HWND window);
  Started StartReceive(UpdateWatch& watch, DWORD* received);
  bool PostDone(UpdateWatch& watch, DWORD received, HWND window);
  bool Restart(UpdateWatch& watch, int inARow, HWND window);
  void Complete(const OVERLAPPED_ENTRY& entry, HWND window);
  bool Take(UpdateWatch& watch, DWORD received, HWND window);
  bool TakeBytes(UpdateWatch& watch, DWORD received, HWND window);
  void ReceiveAgain(HWND window);
  bool TakeMessages(UpdateWatch& watch, HWND window);
  void Deliver(ServerConnection& connection, char* message, int total);
  void HandOver();
  void TickIfDue(ConnectionList& list, bool drained, HWND window);
  void Tick(ConnectionList& list, ULONGLONG now, HWND window);
  ULONGLONG Judge(ServerConnection& connection, ULONGLONG now, HWND window);
  void NoteLost(const ServerConnection& connection, HWND window);
  bool Noted(const ServerConnection& connection) const;
  void HangUp(ServerConnection& connection, long error, HWND window);
  void Lose(UpdateWatch& watch, long error, HWND window);

  OVERLAPPED_ENTRY completions[kCompletionsPerWait];
  std::vector<AsyncUpdate*> ready;       // the updates of this wake-up, for the queue
  std::vector<UpdateWatch*> receiving;   // the watches whose next receive is to start
  std::vector<LostServer> lost;
};

// The connection lets go of its watch, and the watch of its connection.
void Unlink(UpdateWatch& watch) {
  if (watch.connection) watch.connection->watch = nullptr;
  watch.connection = nullptr;
}

// Bytes wait unread: received by a receive whose completion no receiver has
// taken yet (the receivers are behind), or still on the update socket (a
// receiver was held up, waiting for a lock or announcing a lost server behind
// another server's login dialog). A heartbeat may lie among them. Under the
// receive lock.
bool HasUnread(const ServerConnection& connection) {
  if (connection.watch && HasOverlappedIoCompleted(&connection.watch->overlapped)) return true;
  u_long pending = 0;
  return ioctlsocket(connection.updateSocket, FIONREAD, &pending) == 0 && pending > 0;
}

// Until the next tick, or until a silent connection falls due.
DWORD TimeToWait() {
  ULONGLONG now = GetTickCount64();
  ULONGLONG until = g_tickStart.Get() + kUpdateTickMs;
  ULONGLONG judgement = g_nextJudgement.Get();
  if (judgement > now && judgement < until) until = judgement;
  return until > now ? static_cast<DWORD>(until - now) : 0;
}

// Winsock under Wine gives a thread an event of its own at its first
// synchronous socket call (here the watchdog's first look for unread bytes)
// and keeps it for the thread's life: each receiver makes such a call at its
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
  for (;;) {
    ClientAgent* agent = TheAgent();
    if (!agent || UpdateThreadsStopping()) return;
    ConnectionList& list = agent->connections;
    // No lock is held while waiting, so connecting and disconnecting never
    // wait for a receiver's time-out.
    ULONG count = Wait(TimeToWait());
    HWND window = DisconnectWindow();
    for (ULONG i = 0; i < count; ++i) Complete(completions[i], window);
    HandOver();
    ReceiveAgain(window);
    if (InterlockedExchange(&g_newConnections, 0) != 0) {
      CSingleLock guard(list.Mutex());
      WatchNew(list, window);
    }
    TickIfDue(list, count < kCompletionsPerWait, window);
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
// waits, and a failing set-up is its own one failure. Under the list's lock.
void Receiver::WatchNew(ConnectionList& list, HWND window) {
  for (int i = 0, count = list.GetSize(); i < count; ++i) {
    ServerConnection& connection = *list.GetAt(i);
    if (!connection.watched && connection.setUp) Watch(connection, window);
  }
}

void Receiver::Watch(ServerConnection& connection, HWND window) {
  connection.watched = 1;
  CSingleLock guard(ReceiveLockOf(connection));
  if (connection.updateClosed || connection.updateSocket == 0 || connection.updateSocket == INVALID_SOCKET) return;
  connection.heardAt = GetTickCount64() - static_cast<DWORD>(connection.sinceHeartbeat);
  UpdateWatch* watch = new (std::nothrow) UpdateWatch(connection, kInboxBytes);
  if (!watch) {
    HangUp(connection, WSAENOBUFS, window);
    return;
  }
  connection.watch = watch;
  bool started = false;
  if (CreateIoCompletionPort(reinterpret_cast<HANDLE>(watch->socket), g_port, 0, 0)) {
    watch->skipsPort = SetFileCompletionNotificationModes(reinterpret_cast<HANDLE>(watch->socket),
                                                          FILE_SKIP_COMPLETION_PORT_ON_SUCCESS) != FALSE;
    started = Restart(*watch, 1, window);  // under the list's lock: a first receive done at once goes to the port
  } else {
    Lose(*watch, static_cast<long>(GetLastError()), window);
  }
  if (!started) delete watch;
}

// A receive into the reader's space. Done: it finished at once with that many
// bytes and brings no completion (else a receive that finishes at once comes
// to the port like any other: pending).
Started Receiver::StartReceive(UpdateWatch& watch, DWORD* received) {
  watch.overlapped = OVERLAPPED{};
  WSABUF buffer{static_cast<u_long>(watch.reader.SpaceSize()), watch.reader.Space()};
  DWORD flags = 0;
  *received = 0;
  if (WSARecv(watch.socket, &buffer, 1, received, &flags, &watch.overlapped, nullptr) == 0)
    return watch.skipsPort ? Started::kDone : Started::kPending;
  return WSAGetLastError() == WSA_IO_PENDING ? Started::kPending : Started::kFailed;
}

// A receive that finished at once goes to the port as its completion; false
// (the server is then lost) when it cannot.
bool Receiver::PostDone(UpdateWatch& watch, DWORD received, HWND window) {
  if (PostQueuedCompletionStatus(g_port, received, 0, &watch.overlapped)) return true;
  Lose(watch, WSAENOBUFS, window);
  return false;
}

// One receive has finished: its bytes are taken into messages, and the watch
// waits for its next receive, unless the connection is gone, hung up or out
// of step.
void Receiver::Complete(const OVERLAPPED_ENTRY& entry, HWND window) {
  UpdateWatch* watch = reinterpret_cast<UpdateWatch*>(entry.lpOverlapped);
  if (!watch) return;  // a wake-up
  bool kept = false;
  {
    CSingleLock guard(ReceiveLock(watch->serial));
    kept = watch->connection && Take(*watch, entry.dwNumberOfBytesTransferred, window);
  }
  if (kept)
    receiving.push_back(watch);
  else
    delete watch;  // disconnected (its socket was closed), hung up or out of step
}

// Under the receive lock, with the connection still holding the watch; false
// when the watch has been let go.
bool Receiver::Take(UpdateWatch& watch, DWORD received, HWND window) {
  if (watch.overlapped.Internal == 0) return TakeBytes(watch, received, window);
  DWORD flags = 0;
  bool failed = !WSAGetOverlappedResult(watch.socket, &watch.overlapped, &received, FALSE, &flags);
  Lose(watch, failed ? WSAGetLastError() : WSAECONNRESET, window);
  return false;
}

// The bytes of a receive that succeeded (none: the Server Agent hung up).
bool Receiver::TakeBytes(UpdateWatch& watch, DWORD received, HWND window) {
  if (received == 0) {
    Lose(watch, WSAECONNRESET, window);
    return false;
  }
  watch.reader.Commit(static_cast<int>(received));
  return TakeMessages(watch, window);
}

// The next receive of every watch whose receive has finished, once their
// messages are with the dispatcher; a watch whose connection has closed
// meanwhile is deleted (no receive of it is in flight).
void Receiver::ReceiveAgain(HWND window) {
  for (UpdateWatch* watch : receiving)
    if (!Restart(*watch, kReceivesInARow, window)) delete watch;
  receiving.clear();
}

// Receives of the socket until one is in flight; the bytes of each that
// finishes at once are taken here, and their messages handed over before the
// next receive starts, so that they keep their order. The last of inARow
// such receives goes to the port as its completion. False when the watch has
// been let go.
bool Receiver::Restart(UpdateWatch& watch, int inARow, HWND window) {
  for (int round = 1;; ++round) {
    {
      CSingleLock guard(ReceiveLock(watch.serial));
      if (!watch.connection) return false;
      DWORD received = 0;
      Started started = StartReceive(watch, &received);
      if (started == Started::kPending) return true;
      if (started == Started::kFailed) {
        Lose(watch, WSAGetLastError(), window);
        return false;
      }
      if (round >= inARow) return PostDone(watch, received, window);
      if (!TakeBytes(watch, received, window)) return false;
    }
    HandOver();
  }
}

// False when the stream is out of step (the server is then lost, and the
// watch let go).
bool Receiver::TakeMessages(UpdateWatch& watch, HWND window) {
  for (;;) {
    char* message = nullptr;
    int total = 0;
    MessageReader::State state = watch.reader.Next(&message, &total);
    if (state == MessageReader::State::kNeedMore) return true;
    if (state == MessageReader::State::kBadLength) {
      Lose(watch, WSAEMSGSIZE, window);
      return false;
    }
    Deliver(*watch.connection, message, total);
  }
}

// The Server Agent closed the update connection, it broke, or its stream is
// out of step: nothing more is read from it, and the server is lost at once,
// or, while a request of the console waits on it, at the next tick: a Server
// Agent that hangs up closes both connections, and the request, failing with
// the same hang-up, reports it first. Under the receive lock.
void Receiver::HangUp(ServerConnection& connection, long error, HWND window) {
  connection.updateClosed = 1;
  if (connection.RequestInFlight()) {
    CSingleLock guard(HeldHangUpsLock());
    HeldHangUps().push_back(error);
    return;
  }
  FailWithError(nullptr, kStatusReceiveFailed, IDS_RECEIVE_ASYNC_FAILED, error);
  NoteLost(connection, window);
}

// The server is lost, and the connection and the watch let go of each other.
void Receiver::Lose(UpdateWatch& watch, long error, HWND window) {
  HangUp(*watch.connection, error, window);
  Unlink(watch);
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

// By one receiver at a time. Completions may still wait when this receiver's
// wait took all it could: their heartbeats are read before anyone is judged
// silent, unless the tick is late by a whole tick (receivers that never catch
// up still keep their watchdog).
void Receiver::TickIfDue(ConnectionList& list, bool drained, HWND window) {
  ULONGLONG now = GetTickCount64();
  if (!TickDue(drained, now)) return;
  if (!TryEnterCriticalSection(TickLock().Get())) return;  // another receiver is ticking
  if (TickDue(drained, now)) {  // not ticked meanwhile by another
    {
      CSingleLock guard(list.Mutex());
      WatchNew(list, window);  // also a set-up whose wake-up was taken before it was listed
      Tick(list, now, window);
    }
    g_tickStart.Set(now);
  }
  TickLock().Unlock();
}

// The hang-ups held for a request in flight are reported; the connections
// are then found closed. The time since the last heartbeat is measured, not
// counted in passes: a pass that took long (a receiver waited for a
// disconnect) neither stretches nor shortens the four intervals, and
// heartbeats read late count when read. Under the list's lock.
void Receiver::Tick(ConnectionList& list, ULONGLONG now, HWND window) {
  std::vector<long> held;
  {
    CSingleLock guard(HeldHangUpsLock());
    held.swap(HeldHangUps());
  }
  for (long error : held) FailWithError(nullptr, kStatusReceiveFailed, IDS_RECEIVE_ASYNC_FAILED, error);
  ULONGLONG next = LLONG_MAX;
  for (int i = 0, count = list.GetSize(); i < count; ++i) {
    ServerConnection& connection = *list.GetAt(i);
    if (!connection.watched) continue;  // not read yet: judged once it is
    ULONGLONG due = Judge(connection, now, window);
    if (due < next) next = due;
  }
  g_nextJudgement.Set(next);
}

// A connection with bytes still unread is not judged silent until they are.
// Returns when the connection, silent until then, falls due (LLONG_MAX: it
// cannot, or it is past).
ULONGLONG Receiver::Judge(ServerConnection& connection, ULONGLONG now, HWND window) {
  CSingleLock guard(ReceiveLockOf(connection));
  ULONGLONG since = now > connection.heardAt ? now - connection.heardAt : 0;
  connection.sinceHeartbeat = since > INT_MAX ? INT_MAX : static_cast<int>(since);
  unsigned long long limit = static_cast<unsigned long long>(static_cast<DWORD>(connection.heartbeatInterval)) * 4000;
  bool silent = window && limit < static_cast<DWORD>(connection.sinceHeartbeat) && !HasUnread(connection);
  if ((connection.updateClosed || silent) && !Noted(connection)) NoteLost(connection, window);
  ULONGLONG due = connection.heardAt + limit + 1;
  return window && !connection.updateClosed && limit < INT_MAX && due > now ? due : LLONG_MAX;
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

CCriticalSectionLock& ReceiveLockOf(const ServerConnection& connection) { return ReceiveLock(connection.Serial()); }

void CloseUpdateSocket(ServerConnection& connection) {
  CSingleLock guard(ReceiveLockOf(connection));
  if (connection.watch) Unlink(*connection.watch);
  if (connection.updateSocket != 0 && connection.updateSocket != INVALID_SOCKET) {
    shutdown(connection.updateSocket, SD_BOTH);
    closesocket(connection.updateSocket);
  }
  connection.updateSocket = 0;
}

bool CreateReceiverPort() {
  g_port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, kReceiverThreads);
  g_tickStart.Set(GetTickCount64());
  return g_port != nullptr;
}

void WakeUpdateReceiver() {
  InterlockedExchange(&g_newConnections, 1);
  if (g_port) PostQueuedCompletionStatus(g_port, 0, 0, nullptr);
}

void WakeEveryReceiver() {
  for (int i = 0; i < kReceiverThreads; ++i) WakeUpdateReceiver();
}

DWORD WINAPI UpdateReceiver(LPVOID) {
  if (!AwaitUpdateStart()) return 0;
  Receiver* receiver = new (std::nothrow) Receiver();
  if (!receiver) return 0;
  receiver->Run();
  delete receiver;
  return 0;
}
