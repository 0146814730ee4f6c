// The receiver thread. Each pass waits on every update socket at once (up to
// the rest of the current 200 ms tick), receives on each readable socket what
// has arrived and takes out every whole message: heartbeats are read here,
// anything else is queued for the dispatcher. Once per tick the watchdog
// measures for each connection the time since its last heartbeat. Servers
// found lost are disconnected after the connection list's lock is left.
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

static_assert(FD_SETSIZE >= 250, "the receiver waits on at least 250 update sockets at once");

namespace {

// A connection as the pass saw it when it built the socket set.
struct Polled {
  ServerConnection* connection;
  SOCKET socket;
  unsigned tag;
};

// Reads of one socket in one pass, at most.
const int kReadsPerPass = 16;

struct LostServer {
  char name[kNameWidth];
  unsigned connection;  // the serial of the connection found lost
  HWND window;
};

class Receiver {
 public:
  void Run();

 private:
  void Snapshot(ConnectionList& list);
  int WaitReadable(DWORD timeoutMs);
  void ReadReady(ConnectionList& list, HWND window);
  bool StillListed(ConnectionList& list, const Polled& polled);
  void Receive(ServerConnection& connection, HWND window);
  bool TakeMessages(ServerConnection& connection, HWND window);
  void Deliver(ServerConnection& connection, char* message, int total);
  void Tick(ConnectionList& list, ULONGLONG now, HWND window);
  void NoteLost(const ServerConnection& connection, HWND window);
  bool Noted(const ServerConnection& connection) const;
  void HangUp(ServerConnection& connection, long error, HWND window);

  std::vector<Polled> polled;
  std::vector<LostServer> lost;
  fd_set readable;
  unsigned nextTag = 0;
  size_t rotation = 0;  // where the set starts when there are more sockets than fit
};

// Bytes wait unread on the connection's update socket. A pass reads a bounded
// amount of each, and a receiver that was held up (waiting for a lock, or
// announcing a lost server behind another server's login dialog) finds much:
// a heartbeat may lie among them.
bool HasUnread(const ServerConnection& connection) {
  u_long pending = 0;
  return ioctlsocket(connection.updateSocket, FIONREAD, &pending) == 0 && pending > 0;
}

DWORD RemainingInTick(ULONGLONG tickStart) {
  ULONGLONG passed = GetTickCount64() - tickStart;
  return passed >= kUpdateTickMs ? 0 : static_cast<DWORD>(kUpdateTickMs - passed);
}

void Receiver::Run() {
  ULONGLONG tickStart = GetTickCount64();
  for (;;) {
    ClientAgent* agent = TheAgent();
    if (!agent || UpdateThreadsStopping()) return;
    ConnectionList& list = agent->connections;
    {
      CSingleLock guard(list.Mutex());
      Snapshot(list);
    }
    // The lock is not held while waiting, so connecting and disconnecting never
    // wait for the receiver's time-out.
    int ready = WaitReadable(RemainingInTick(tickStart));
    HWND window = DisconnectWindow();
    {
      CSingleLock guard(list.Mutex());
      if (ready > 0) ReadReady(list, window);
      ULONGLONG now = GetTickCount64();
      if (now - tickStart >= kUpdateTickMs) {
        Tick(list, now, window);
        tickStart = now;
      }
    }
    for (const LostServer& server : lost) AnnounceLostServer(server.name, server.connection, server.window);
    lost.clear();
  }
}

void Receiver::Snapshot(ConnectionList& list) {
  polled.clear();
  int count = list.GetSize();
  if (count == 0) return;
  rotation %= static_cast<size_t>(count);
  for (int n = 0; n < count && polled.size() < FD_SETSIZE; ++n) {
    ServerConnection* connection = list.GetAt(static_cast<int>((rotation + n) % count));
    // A connection whose set-up runs is not read yet: what its Server Agent
    // sends meanwhile waits, and a failing set-up is its own one failure.
    if (!connection->setUp || connection->updateClosed || connection->updateSocket == 0 ||
        connection->updateSocket == INVALID_SOCKET)
      continue;
    if (connection->receiverTag == 0) {
      if (++nextTag == 0) ++nextTag;  // 0 means "not seen yet"
      connection->receiverTag = nextTag;
      connection->heardAt = GetTickCount64() - static_cast<DWORD>(connection->sinceHeartbeat);
    }
    polled.push_back(Polled{connection, connection->updateSocket, connection->receiverTag});
  }
  rotation += polled.size();
}

// 1 when sockets are readable, 0 when the time ran out, -1 when the wait failed.
int Receiver::WaitReadable(DWORD timeoutMs) {
  if (polled.empty()) {
    Sleep(timeoutMs ? timeoutMs : 1);
    return 0;
  }
  FD_ZERO(&readable);
  for (const Polled& p : polled) FD_SET(p.socket, &readable);
  timeval limit{0, static_cast<long>(timeoutMs) * 1000};
  int result = select(0, &readable, nullptr, nullptr, &limit);
  if (result >= 0) return result > 0 ? 1 : 0;
  long error = WSAGetLastError();
  // A socket closed by a disconnect since the set was built: the next pass
  // leaves it out.
  if (error != WSAENOTSOCK) {
    FailWithError(nullptr, kStatusSelectFailed, IDS_SELECT_FAILED, error);
    Sleep(timeoutMs ? timeoutMs : 1);
  }
  return -1;
}

void Receiver::ReadReady(ConnectionList& list, HWND window) {
  for (const Polled& p : polled)
    if (FD_ISSET(p.socket, &readable) && StillListed(list, p)) Receive(*p.connection, window);
}

// The connection may have been disconnected, and its memory or socket number
// reused, while the pass waited: the tag tells the same object from a new one.
bool Receiver::StillListed(ConnectionList& list, const Polled& p) {
  for (int i = 0, count = list.GetSize(); i < count; ++i) {
    ServerConnection* connection = list.GetAt(i);
    if (connection == p.connection)
      return connection->receiverTag == p.tag && connection->updateSocket == p.socket && !connection->updateClosed;
  }
  return false;
}

// Receives what has arrived, a few reads at most so that one busy server does
// not hold up the others, and takes out every whole message.
void Receiver::Receive(ServerConnection& connection, HWND window) {
  MessageReader& reader = connection.UpdateReader();
  for (int read = 0; read < kReadsPerPass; ++read) {
    int space = reader.SpaceSize();
    int received = recv(connection.updateSocket, reader.Space(), space, 0);
    if (received <= 0) {
      HangUp(connection, received == 0 ? WSAECONNRESET : WSAGetLastError(), window);
      return;
    }
    reader.Commit(received);
    if (!TakeMessages(connection, window)) return;
    // A read that filled its space may have left bytes behind; a read that
    // would find none would block.
    u_long pending = 0;
    if (received < space || ioctlsocket(connection.updateSocket, FIONREAD, &pending) != 0 || pending == 0) return;
  }
}

// False when the stream is out of step (the server is then lost).
bool Receiver::TakeMessages(ServerConnection& connection, HWND window) {
  MessageReader& reader = connection.UpdateReader();
  for (;;) {
    char* message = nullptr;
    int total = 0;
    MessageReader::State state = reader.Next(&message, &total);
    if (state == MessageReader::State::kNeedMore) return true;
    if (state == MessageReader::State::kBadLength) {
      HangUp(connection, WSAEMSGSIZE, window);
      return false;
    }
    Deliver(connection, message, total);
  }
}

// The Server Agent closed the update connection, it broke, or its stream is
// out of step: the server is lost at once, and nothing more is read from it.
void Receiver::HangUp(ServerConnection& connection, long error, HWND window) {
  FailWithError(nullptr, kStatusReceiveFailed, IDS_RECEIVE_ASYNC_FAILED, error);
  connection.updateClosed = 1;
  NoteLost(connection, window);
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
  UpdateQueue* queue = TheUpdateQueue();
  AsyncUpdate* update = queue ? new (std::nothrow) AsyncUpdate(message, total, connection.Serial()) : nullptr;
  if (!update) {
    delete[] message;
    return;
  }
  queue->Put(update);
}

// The time since the last heartbeat is measured, not counted in passes: a
// pass that took long (the receiver waited for a disconnect) neither stretches
// nor shortens the four intervals, and heartbeats read late count when read.
// A connection with bytes still unread is not judged silent until they are.
void Receiver::Tick(ConnectionList& list, ULONGLONG now, HWND window) {
  for (int i = 0, count = list.GetSize(); i < count; ++i) {
    ServerConnection& connection = *list.GetAt(i);
    if (connection.receiverTag == 0) continue;  // listed since the snapshot: counted from the next tick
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

DWORD WINAPI UpdateReceiver(LPVOID) {
  if (!AwaitUpdateStart()) return 0;
  Receiver* receiver = new (std::nothrow) Receiver();
  if (!receiver) return 0;
  receiver->Run();
  delete receiver;
  return 0;
}
