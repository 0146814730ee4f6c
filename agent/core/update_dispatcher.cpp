// The dispatcher thread: sleeps on the update queue's event, then routes every
// queued update to the server named in its header, under the server table's lock.
#include "agent/core/async_update.h"
#include "agent/core/client_agent.h"
#include "agent/core/dispatch.h"
#include "agent/core/process_objects.h"
#include "agent/core/transport.h"
#include "agent/core/update_loss.h"
#include "agent/core/update_queue.h"
#include "agent/core/update_threads.h"
#include "agent/core/wire.h"

namespace {

CCriticalSectionLock g_observerLock;
DispatchObserver g_observer = nullptr;
void* g_observerContext = nullptr;

void Observe(const AsyncUpdate& update, bool routed) {
  CSingleLock guard(g_observerLock);
  if (g_observer) g_observer(g_observerContext, update, routed);
}

// Routes one update to the server of the connection it came on and destroys
// it, routed or not. A server connected again since on another connection is
// not that server.
void Route(ClientAgent& agent, AsyncUpdate* update) {
  MessageHeader header = ReadHeader(update->buffer);  // the receiver queues whole headers only
  bool routed = false;
  {
    CSingleLock guard(agent.servers.Mutex());
    DBServer* server = agent.servers.Find(header.serverName);
    if (server && server->connection && server->connection->Serial() == update->connection) {
      server->Dispatch(update);
      routed = true;
    }
  }
  // Going away disconnects the server, which closes its connection outside
  // the table's lock: it is announced after the lock is left.
  if (routed && RouteOf(header.code) == UpdateRoute::kGoingAway)
    AnnounceLostServer(header.serverName, update->connection, DisconnectWindow());
  Observe(*update, routed);
  delete update;
}

}  // namespace

void SetDispatchObserver(DispatchObserver observer, void* context) {
  CSingleLock guard(g_observerLock);
  g_observer = observer;
  g_observerContext = context;
}

DWORD WINAPI UpdateDispatcher(LPVOID) {
  if (!AwaitUpdateStart()) return 0;
  for (;;) {
    UpdateQueue* queue = TheUpdateQueue();
    ClientAgent* agent = TheAgent();
    if (!queue || !agent || UpdateThreadsStopping()) return 0;
    if (WaitForSingleObject(queue->Event(), INFINITE) != WAIT_OBJECT_0) return 0;
    if (UpdateThreadsStopping()) return 0;
    while (AsyncUpdate* update = queue->Get()) Route(*agent, update);
  }
}
