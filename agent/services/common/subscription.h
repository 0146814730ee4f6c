// The two bases of the service objects of a server. A Subscription takes a
// snapshot and subscribes a window to the changes that the Server Agent pushes
// afterwards; a SnapshotSource only takes snapshots.
#pragma once
#include <windows.h>

#include <functional>

#include "agent/core/agent_api.h"
#include "framework/lock.h"

class AsyncUpdate;
class CWnd;
class DBServer;
struct TextCoding;

class AGENT_API Subscription {
 public:
  Subscription(DBServer* owner, int acquire, int acquireReply, int cease, int ceaseReply);

  // Stores the window (before the request, so that an update overtaking the
  // reply finds it), sends the acquire code and applies the reply. 0 or -1; on
  // failure the window stays stored. A notification held back is dropped when
  // the window changes and when the reply has been applied.
  virtual int Acquire(CWnd* window, int* status);
  // Forgets the window, then sends the cease code. 0 or -1.
  virtual int Cease(int* status);
  // A pushed message from the dispatcher; the caller keeps the update.
  virtual void HandleAsyncUpdate(AsyncUpdate* update);
  // Parses a whole message and refreshes the client-side copy, under the
  // service lock.
  virtual void UpdateData(int length, void* message) = 0;
  virtual ~Subscription();
  // UpdateData with its result: kParseOk, or kParseMalformed after a log line.
  virtual int ApplyMessage(int length, const char* message) = 0;

  // Posts the record with a copy of the server's name to the subscribed window;
  // with no window, or when the post fails, the record is released.
  void PostUpdate(UINT message, void* record);
  // The same for a notification that a newer update will supersede: when the
  // probe says that an update of that code for this server is already waiting
  // to be handled, the record is released instead (the update itself has been
  // applied). The window's own purge cannot reach a queue of another thread.
  // The record is held back until the update of that kind handled next: a
  // valid one releases it, a malformed one (which posts nothing) posts it. An
  // acquire reply or another window drops it (Acquire, Cease).
  void PostUnlessSuperseded(UINT message, void* record, int updateCode);
  // A pushed update of the held-back kind was malformed: the notification held
  // back is posted after all, so the console still hears of the last valid one.
  void PostHeldBack();
  // Takes every pending notification of that number out of the subscribed
  // window's queue (which works on the window's own thread): those of this
  // server are released, the others posted again (a raw engine state of the
  // spaces service, which the engine-state service did not post, among them).
  void PurgePendingUpdates(UINT message);
  // The same, releasing only those of this server whose record ours accepts.
  void PurgePendingUpdates(UINT message, const std::function<bool(LPARAM record)>& ours);

  CWnd* SubscribedWindow() const { return subscribedWindow; }
  DBServer* Server() const { return server; }

 protected:
  // Sends a request on the server's connection; the reply (when asked for) is
  // the caller's to free with delete[].
  int Send(int code, const void* payload, int length, char** reply, int* replyLength, int* status);
  TextCoding Coding() const;
  // Stores the window under the service lock.
  void Subscribe(CWnd* window);

  int acquireCode;
  int acquireReplyCode;
  int ceaseCode;
  int ceaseReplyCode;
  CCriticalSectionLock serviceLock;
  DBServer* server;
  CWnd* volatile subscribedWindow;

 private:
  void ReleaseHeldBack();

  UINT heldBackMessage;  // guarded by the service lock, as the record
  void* heldBackRecord;   // null: none held back
};

class AGENT_API SnapshotSource {
 public:
  SnapshotSource(DBServer* owner, int request, int reply);

  // Sends the request code and, on success, applies the reply. 0 or -1.
  virtual int Snapshot(int* status);
  virtual void SetData(int length, void* message) = 0;
  virtual ~SnapshotSource();
  // SetData with its result: kParseOk, or kParseMalformed after a log line.
  virtual int ApplyReply(int length, const char* message) = 0;

 protected:
  // Snapshot with a request payload.
  int SnapshotWith(const void* payload, int length, int* status);

  int requestCode;
  int replyCode;
  DBServer* server;
};

// Tells whether a pushed message of that code for that server waits to be
// handled (the update channel's queue answers); null: none ever waits.
typedef bool (*NewerUpdateProbe)(const char* serverName, int code);
AGENT_API void SetNewerUpdateProbe(NewerUpdateProbe probe);

// Sends a request on a server's connection (7013, error 10057, when the server
// has none).
AGENT_API int SendRequest(DBServer* server, int code, const void* payload, int length, char** reply, int* replyLength,
                          int* status);
// Logs a message that does not hold what it announces (the update socket's
// line for a pushed one, else the request socket's) and sets the status (when
// given) to kParseMalformed.
AGENT_API void ReportMalformed(bool pushed, int* status);
// A call given a null argument that it needs: status 7029 and the log line
// naming the call ("Bad parameter found in cfAddSpace."); -1.
AGENT_API int RefuseBadParameter(const char* call, int* status);
// How a server writes its texts, with the client's locale.
AGENT_API TextCoding CodingOf(const DBServer* server);
