// The Server Agent simulator: a real peer of admagent over loopback TCP. It
// accepts the client's request connection, reads the bare decimal port the client
// announces, connects back to open the update connection, answers each request
// through a table of handlers (one per message code) and pushes messages on the
// update connection. Every reply or push can carry faults: a delay, small
// segments (also inside the header), two segments split at any byte, a false
// length, other bytes in its place, a hang-up in the middle, or no answer at
// all. The reading side can fail too: a hang-up after some bytes of a request
// or of the port announcement, and a call-back that never comes or hangs up.
#pragma once
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "agent/core/winsock.h"

namespace agentsim {

// How one message goes out on the wire.
struct Faults {
  DWORD delayMs = 0;          // wait before the first byte
  int segmentSize = 0;        // above 0: sent in pieces of this many bytes, a moment apart
  int hangUpAfter = -1;       // 0 or more: that many bytes are sent, then the connection closes
  bool falseLength = false;   // the header carries `length` instead of the true payload length
  int32_t length = 0;
  int splitAt = -1;           // 0 or more: two sends, the first of that many bytes, a moment apart
  std::string replacement{};  // not empty: these bytes go out instead (a peer that is no Server Agent)
};

// A peer that dies while reading: after `bytes` bytes of the message numbered
// `message` on a session (0: the port announcement, 1: the first request, 2:
// the second, ...) it hangs up both connections. A message of -1: none.
struct ReadFault {
  int message = -1;
  int bytes = 0;
};

// What a session does once it has read the port announcement.
enum class CallBack {
  kNormal,  // connects to the announced port: the update connection
  kNever,   // never calls back, and keeps the request connection open
  kHangUp,  // connects, and closes the update connection at once
};

struct Request {
  int32_t code = 0;
  std::string serverName;
  std::string payload;
};

struct Reply {
  // A reply of the request's code whose payload is the status and then data.
  static Reply Status(int32_t status, std::string data = std::string());
  // No answer at all: the request is read and swallowed.
  static Reply Silence();

  bool answer = true;
  int32_t code = -1;  // -1: the request's code
  bool withStatus = true;  // false: the payload is data alone
  int32_t status = 0;
  std::string data;
  Faults faults;
};

using Handler = std::function<Reply(const Request&)>;

// Status 0 followed by the request's payload.
Reply Echo(const Request& request);

class Simulator {
 public:
  Simulator();
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Listens on 127.0.0.1:port (0: any free port). False when that fails.
  bool Start(int port = 0);
  void Stop();
  int Port() const { return port_; }

  // The handler of one code, and the one for every other code (Echo at first).
  void Handle(int32_t code, Handler handler);
  void HandleOthers(Handler handler);
  // The handler that answers a code now (to wrap it in a fault of a test's own).
  Handler HandlerFor(int32_t code);
  // Faults applied to every reply and push whose own faults are the defaults.
  void SetDefaultFaults(const Faults& faults);
  // Connect back from this local address (to test that the client checks who
  // calls back); empty: the default.
  void SetCallbackSource(const std::string& address);
  // Whether sessions begin with the client's port announcement (the default).
  void SetExpectAnnouncement(bool expect);
  // Faults of every reply to requests of that code, and of every push of that
  // code, whose own faults are the defaults (they come before the default
  // faults). Clear drops all of them.
  void SetReplyFaults(int32_t requestCode, const Faults& faults);
  void SetPushFaults(int32_t code, const Faults& faults);
  void ClearCodeFaults();
  // The size of the last whole message sent as a reply to that request code,
  // or pushed with that code (0: none yet).
  int LastReplySize(int32_t requestCode);
  int LastPushSize(int32_t code);
  // Applies to the sessions opened from now on.
  void SetReadFault(const ReadFault& fault);
  void SetCallBack(CallBack callBack);

  // Waits until count sessions in all have been opened (announcement read and
  // update connection made, when one is expected).
  bool WaitForSessions(int count, DWORD timeoutMs);
  int OpenedSessions();
  // Waits until count sessions in all have ended because the client closed its
  // request connection (or it was never opened).
  bool WaitForEndedSessions(int count, DWORD timeoutMs);
  std::string LastAnnouncement();
  // Waits until count requests of that code in all have been answered (or
  // swallowed, for a silent reply).
  bool WaitForAnswered(int32_t code, int count, DWORD timeoutMs);
  // Pushes a message on the update connection of the latest session.
  bool Push(int32_t code, const std::string& serverName, const std::string& payload, const Faults& faults = {});
  // Hands every message that Push sends (whole, before any fault) to the tap,
  // also when no session is there to carry it: a fuzzer's corpus of the
  // models' pushes. Empty: none.
  void SetPushTap(std::function<void(const std::string& message)> tap);
  // Closes the latest session's connections.
  void HangUp();
  // Pushes count copies of one message in as few sends as the bytes allow.
  bool PushBurst(int32_t code, const std::string& serverName, const std::string& payload, int count);

  // Heartbeats (message 2007 announcing intervalSeconds) on the update
  // connection of every open session: one at once, then one per interval.
  void StartHeartbeats(const std::string& serverName, int intervalSeconds);
  // The fault of a Server Agent that falls silent: no more heartbeats.
  void StopHeartbeats();
  // Announces on the latest session that the Server Agent is going away (2003).
  bool GoAway(const std::string& serverName);

  std::vector<Request> Requests();
  // Bytes read from request connections after the announcements.
  long long RequestBytes();
  // Every byte read from the client so far, announcements included, in order.
  std::string ReceivedBytes();

 private:
  struct Session;
  void AcceptLoop();
  void Serve(std::shared_ptr<Session> session);
  void Answer(Session& session);
  static std::string ReplyBytes(const Request& request, const Reply& reply);
  bool OpenSession(Session& session);
  bool ReadAnnouncement(Session& session, std::string* digits);
  bool CallBackTo(Session& session, int port, const std::string& source);
  // Receives into the buffer at most what the read fault lets the session read
  // of message number `message`, of which `had` bytes are read already; 0 or
  // less when the peer closed, or the fault's bytes are read (the session then
  // hangs up).
  int ReceiveWithin(Session& session, char* buffer, int size, int message, int had);
  // The faults a message goes out with: its own, else those of its code, else
  // the default ones.
  Faults FaultsFor(const Faults& own, const std::map<int32_t, Faults>* byCode, int32_t code);
  void BeatLoop();
  void BeatAll();
  // Sends a message (or several, back to back) on a session's update connection.
  bool SendUpdate(const std::shared_ptr<Session>& session, const std::string& bytes);
  bool SendMessage(Session& session, SOCKET socket, const std::string& message, const Faults& faults);

  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  bool winsockStarted_ = false;
  std::thread acceptThread_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<int32_t, Handler> handlers_;
  Handler others_;
  Faults defaultFaults_;
  std::map<int32_t, Faults> replyFaults_;
  std::map<int32_t, Faults> pushFaults_;
  std::map<int32_t, int> replySizes_;
  std::map<int32_t, int> pushSizes_;
  std::function<void(const std::string&)> pushTap_;
  ReadFault readFault_;
  CallBack callBack_ = CallBack::kNormal;
  std::string callbackSource_;
  bool expectAnnouncement_ = true;
  std::vector<std::shared_ptr<Session>> sessions_;
  std::vector<std::thread> sessionThreads_;
  std::vector<Request> requests_;
  std::map<int32_t, int> answeredCounts_;
  long long requestBytes_ = 0;
  std::string receivedBytes_;
  std::string lastAnnouncement_;
  int opened_ = 0;
  int ended_ = 0;
  bool stopping_ = false;

  std::thread beatThread_;
  std::condition_variable beatChanged_;
  std::string beatName_;
  int beatSeconds_ = 0;
  bool beating_ = false;
};

// The bytes of a whole message: header (code, name, length) and payload.
std::string MessageBytes(int32_t code, const std::string& serverName, const std::string& payload);

}  // namespace agentsim
