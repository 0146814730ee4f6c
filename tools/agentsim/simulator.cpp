/*
 * Runs a TCP peer on loopback with one accept thread and one thread per accepted connection. A
 * session thread takes the port announcement, connects back, then loops: it cuts a whole request
 * out of the stream, records it, runs its handler and sends the reply with the faults that apply.
 * Pushes go out on the caller's thread over the update socket of the session accepted last. The
 * member mutex_ guards tables, records and counters, and changed_ wakes the waiting methods; a
 * session's own mutex keeps its messages whole. Where both locks are held, mutex_ is taken first.
 */
#include "simulator.h"

#include <algorithm>
#include <cstring>

#include "agent/core/wire.h"
#include "agent/core/wire_reader.h"

namespace agentsim {

namespace {

const int kMaxRequestLength = 16 * 1024 * 1024;

// Takes the socket by reference and leaves INVALID_SOCKET behind, so closing twice is harmless:
// Stop, HangUp, SendMessage and Serve may each get to the same session. Shutting down and closing
// also ends a recv that the session thread is blocked in.
void CloseSocket(SOCKET& s) {
  if (s != INVALID_SOCKET) {
    shutdown(s, SD_BOTH);
    closesocket(s);
  }
  s = INVALID_SOCKET;
}

// Turns off Nagle's algorithm, which could otherwise hold back small sends and merge the pieces
// that SendMessage cuts on purpose.
void NoDelay(SOCKET s) {
  BOOL on = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  return address;
}

// The length field is left out because it has no effect unless falseLength is set. A splitAt of 0
// cuts nothing in PieceEnds but still counts as a fault here, so it shields a message from the
// code's faults and the default ones.
bool IsDefault(const Faults& f) {
  return f.delayMs == 0 && f.segmentSize == 0 && f.hangUpAfter < 0 && !f.falseLength && f.splitAt < 0 &&
         f.replacement.empty();
}

// Where the bytes of a message are cut into sends: the end of each piece.
std::vector<size_t> PieceEnds(const Faults& faults, size_t size) {
  // With 100 bytes, hangUpAfter 30 and segmentSize 12 the ends are 12, 24 and 30. A hangUpAfter of
  // 0 gives no piece, so the connection closes before a byte is sent.
  size_t end = faults.hangUpAfter >= 0 ? std::min(size, static_cast<size_t>(faults.hangUpAfter)) : size;
  std::vector<size_t> ends;
  // A split wins over segments. One at or past the end is ignored, and segmentSize then decides.
  if (faults.splitAt > 0 && static_cast<size_t>(faults.splitAt) < end) {
    ends.push_back(static_cast<size_t>(faults.splitAt));
  } else if (faults.segmentSize > 0) {
    for (size_t at = static_cast<size_t>(faults.segmentSize); at < end; at += static_cast<size_t>(faults.segmentSize))
      ends.push_back(at);
  }
  if (end > 0) ends.push_back(end);
  return ends;
}

}  // namespace

// Shared by sessions_, by the thread that serves it and, for the length of a call, by Push and
// HangUp. Serve leaves it in sessions_ when it ends, so the last entry can be a session whose
// sockets are already closed.
struct Simulator::Session {
  SOCKET request = INVALID_SOCKET;
  SOCKET update = INVALID_SOCKET;
  std::mutex sending;  // one message at a time on each connection
  ReadFault readFault;  // as set when the session began
  CallBack callBack = CallBack::kNormal;
};

Reply Reply::Status(int32_t status, std::string data) {
  Reply reply;
  reply.status = status;
  reply.data = std::move(data);
  return reply;
}

Reply Reply::Silence() {
  Reply reply;
  reply.answer = false;
  return reply;
}

Reply Echo(const Request& request) { return Reply::Status(0, request.payload); }

// The header's length counts the payload alone, while the returned string is kHeaderSize longer.
// The payload is copied by its size, so zero bytes inside it survive.
std::string MessageBytes(int32_t code, const std::string& serverName, const std::string& payload) {
  std::string bytes(static_cast<size_t>(kHeaderSize) + payload.size(), '\0');
  WriteHeader(&bytes[0], code, serverName.c_str(), static_cast<int32_t>(payload.size()));
  std::copy(payload.begin(), payload.end(), bytes.begin() + kHeaderSize);
  return bytes;
}

// Winsock counts its startups, so each Simulator makes its own and the destructor undoes it only
// if it succeeded.
Simulator::Simulator() : others_(Echo) {
  WSADATA data;
  winsockStarted_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

// Stop comes first because its threads and sockets must be gone before Winsock is released.
Simulator::~Simulator() {
  Stop();
  if (winsockStarted_) WSACleanup();
}

bool Simulator::Start(int port) {
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener_ == INVALID_SOCKET) return false;
  sockaddr_in address = Loopback(port);
  int size = sizeof address;
  // With port 0 the system picks the port at bind, and getsockname is what tells which one it was.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    CloseSocket(listener_);
    return false;
  }
  port_ = ntohs(address.sin_port);
  // Must be cleared before the thread starts, since AcceptLoop drops a connection accepted while
  // stopping_ is set.
  stopping_ = false;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void Simulator::Stop() {
  StopHeartbeats();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A repeated Stop ends here, such as the destructor's after an explicit call.
    if (stopping_ && listener_ == INVALID_SOCKET) return;
    stopping_ = true;
    CloseSocket(listener_);
    for (auto& session : sessions_) {
      std::lock_guard<std::mutex> sending(session->sending);
      CloseSocket(session->request);
      CloseSocket(session->update);
    }
  }
  // The joins run without mutex_, because Serve needs it to finish. The accept thread goes first:
  // once it has ended, it can no longer append to sessionThreads_ while the loop walks it.
  if (acceptThread_.joinable()) acceptThread_.join();
  for (std::thread& t : sessionThreads_)
    if (t.joinable()) t.join();
  sessionThreads_.clear();
}

void Simulator::Handle(int32_t code, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_[code] = std::move(handler);
}

void Simulator::HandleOthers(Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  others_ = std::move(handler);
}

void Simulator::SetDefaultFaults(const Faults& faults) {
  std::lock_guard<std::mutex> lock(mutex_);
  defaultFaults_ = faults;
}

void Simulator::SetCallbackSource(const std::string& address) {
  std::lock_guard<std::mutex> lock(mutex_);
  callbackSource_ = address;
}

void Simulator::SetExpectAnnouncement(bool expect) {
  std::lock_guard<std::mutex> lock(mutex_);
  expectAnnouncement_ = expect;
}

void Simulator::SetReplyFaults(int32_t requestCode, const Faults& faults) {
  std::lock_guard<std::mutex> lock(mutex_);
  replyFaults_[requestCode] = faults;
}

void Simulator::SetPushFaults(int32_t code, const Faults& faults) {
  std::lock_guard<std::mutex> lock(mutex_);
  pushFaults_[code] = faults;
}

void Simulator::ClearCodeFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  replyFaults_.clear();
  pushFaults_.clear();
}

int Simulator::LastReplySize(int32_t requestCode) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = replySizes_.find(requestCode);
  return found != replySizes_.end() ? found->second : 0;
}

int Simulator::LastPushSize(int32_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = pushSizes_.find(code);
  return found != pushSizes_.end() ? found->second : 0;
}

void Simulator::SetReadFault(const ReadFault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  readFault_ = fault;
}

void Simulator::SetCallBack(CallBack callBack) {
  std::lock_guard<std::mutex> lock(mutex_);
  callBack_ = callBack;
}

// The lookup in byCode runs under mutex_ because callers pass replyFaults_ or pushFaults_, which
// the setters change. An entry for the code wins even if it holds plain defaults, so
// SetReplyFaults with an empty Faults exempts that code from defaultFaults_.
Faults Simulator::FaultsFor(const Faults& own, const std::map<int32_t, Faults>* byCode, int32_t code) {
  if (!IsDefault(own)) return own;
  std::lock_guard<std::mutex> lock(mutex_);
  if (byCode) {
    auto found = byCode->find(code);
    if (found != byCode->end()) return found->second;
  }
  return defaultFaults_;
}

// Returns a copy, so Answer runs the handler without mutex_: the handler may call the simulator's
// own methods, and replacing it does not disturb a request in progress.
Handler Simulator::HandlerFor(int32_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = handlers_.find(code);
  return found != handlers_.end() ? found->second : others_;
}

void Simulator::AcceptLoop() {
  for (;;) {
    SOCKET accepted = accept(listener_, nullptr, nullptr);
    if (accepted == INVALID_SOCKET) return;  // the listener was closed
    NoDelay(accepted);
    auto session = std::make_shared<Session>();
    session->request = accepted;
    // Held until the session is listed. Stop therefore either finds the session in sessions_ and
    // closes it, or has set stopping_ already and the connection is closed here.
    std::lock_guard<std::mutex> lock(mutex_);
    session->readFault = readFault_;
    session->callBack = callBack_;
    if (stopping_) {
      CloseSocket(session->request);
      return;
    }
    sessions_.push_back(session);
    sessionThreads_.emplace_back([this, session] { Serve(session); });
  }
}

// Reads the client's port announcement (decimal digits, sent alone) and opens
// the update connection to that port.
bool Simulator::OpenSession(Session& session) {
  bool expect;
  std::string source;
  {
    // The settings are copied so that the blocking reads and the connect that follow run without
    // mutex_.
    std::lock_guard<std::mutex> lock(mutex_);
    expect = expectAnnouncement_;
    source = callbackSource_;
  }
  if (!expect) return true;
  std::string digits;
  if (!ReadAnnouncement(session, &digits)) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lastAnnouncement_ = digits;
  }
  return CallBackTo(session, atoi(digits.c_str()), source);
}

bool Simulator::ReadAnnouncement(Session& session, std::string* digits) {
  // One byte longer than the most that is read, so the text stays terminated. The strspn test
  // below then demands digits throughout: for "1234" and a newline it counts 4 against 5 received
  // and refuses.
  char buffer[6] = {};
  int received = ReceiveWithin(session, buffer, 5, 0, 0);
  // A read fault on message 0 lets its bytes be read and then fails the session, upon which Serve
  // closes the connection.
  if (received <= 0 || session.readFault.message == 0) return false;
  if (strspn(buffer, "0123456789") != static_cast<size_t>(received)) return false;
  *digits = buffer;
  return true;
}

bool Simulator::CallBackTo(Session& session, int port, const std::string& source) {
  // Returning true lets the session count as opened and go on answering requests, with update left
  // at INVALID_SOCKET.
  if (session.callBack == CallBack::kNever) return true;
  SOCKET update = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (update == INVALID_SOCKET) return false;
  // The port of this address stays 0, so the source address is chosen and the system picks the
  // port.
  if (!source.empty()) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = inet_addr(source.c_str());
    bind(update, reinterpret_cast<sockaddr*>(&from), sizeof from);
  }
  sockaddr_in to = Loopback(port);
  if (connect(update, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    // The session does not hold this socket yet, so nobody else would close it.
    closesocket(update);
    return false;
  }
  if (session.callBack == CallBack::kHangUp) {
    CloseSocket(update);
    return true;
  }
  NoDelay(update);
  // If Stop has already passed over this session, its request socket is gone: the first read in
  // Answer fails and Serve closes the socket stored here.
  std::lock_guard<std::mutex> lock(mutex_);
  std::lock_guard<std::mutex> sending(session.sending);
  session.update = update;
  return true;
}

// For a fault after 10 bytes with 6 read already, at most 4 more are received; the next call, with
// had at 10, returns 0. Callers treat that like a connection the client closed.
int Simulator::ReceiveWithin(Session& session, char* buffer, int size, int message, int had) {
  if (session.readFault.message == message) {
    int left = session.readFault.bytes - had;
    if (left <= 0) return 0;
    size = std::min(size, left);
  }
  int received = recv(session.request, buffer, size, 0);
  if (received > 0) {
    // Locked only after recv has returned, since a blocked read holding mutex_ would stall the
    // other sessions and the caller.
    std::lock_guard<std::mutex> lock(mutex_);
    receivedBytes_.append(buffer, static_cast<size_t>(received));
  }
  return received;
}

void Simulator::Serve(std::shared_ptr<Session> session) {
  bool opened = OpenSession(*session);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (opened) ++opened_;
    changed_.notify_all();
  }
  if (opened) Answer(*session);
  std::lock_guard<std::mutex> lock(mutex_);
  std::lock_guard<std::mutex> sending(session->sending);
  CloseSocket(session->request);
  CloseSocket(session->update);
  // Sessions that failed to open count too, so a refused announcement raises ended_ and not
  // opened_.
  ++ended_;
  changed_.notify_all();
}

void Simulator::Answer(Session& session) {
  MessageReader reader(kMaxRequestLength);
  int message = 1;  // the number of the request being read
  int had = 0;      // its bytes read so far
  for (;;) {
    char* whole = nullptr;
    int total = 0;
    MessageReader::State state = reader.Next(&whole, &total);
    if (state == MessageReader::State::kBadLength) return;
    if (state == MessageReader::State::kNeedMore) {
      int received = ReceiveWithin(session, reader.Space(), reader.SpaceSize(), message, had);
      if (received <= 0) return;
      reader.Commit(received);
      had += received;
      // Announcement bytes do not come through here, which keeps them out of requestBytes_.
      std::lock_guard<std::mutex> lock(mutex_);
      requestBytes_ += received;
      continue;
    }
    std::unique_ptr<char[]> owned(whole);
    // A peer that dies while reading never answers what it read whole.
    if (session.readFault.message == message) return;
    // One receive can bring the start of the next request. If 100 bytes were read and the first
    // request took 60, had becomes 40, the bytes of request 2 already read, and ReceiveWithin
    // measures its fault from there.
    had -= total;
    ++message;
    MessageHeader header = ReadHeader(owned.get());
    Request request{header.code, header.serverName,
                    std::string(owned.get() + kHeaderSize, static_cast<size_t>(total - kHeaderSize))};
    {
      // Recorded before the handler runs, so a test can see a request that is still being
      // answered.
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(request);
      changed_.notify_all();
    }
    Reply reply = HandlerFor(request.code)(request);
    // From here to the end of the loop body this name is the reply's bytes and hides the request
    // counter.
    std::string message = reply.answer ? ReplyBytes(request, reply) : std::string();
    if (reply.answer) {
      std::lock_guard<std::mutex> lock(mutex_);
      // The size of the true message, stored before faults can shorten or replace it.
      replySizes_[request.code] = static_cast<int>(message.size());
    }
    // A silent reply counts as sent, so the session goes on to the next request.
    bool sent = !reply.answer ||
                SendMessage(session, session.request, message, FaultsFor(reply.faults, &replyFaults_, request.code));
    {
      // Counted after the send attempt, even a failed one, so a caller released by WaitForAnswered
      // knows the attempt is over.
      std::lock_guard<std::mutex> lock(mutex_);
      ++answeredCounts_[request.code];
      changed_.notify_all();
    }
    if (!sent) return;
  }
}

// A negative reply code means the request's own code. The server name is sent back as the client
// gave it, and the status, if there is one, stands before the data.
std::string Simulator::ReplyBytes(const Request& request, const Reply& reply) {
  std::string payload(reply.withStatus ? kStatusSize : 0, '\0');
  if (reply.withStatus) PutInt32(&payload[0], reply.status);
  payload += reply.data;
  return MessageBytes(reply.code < 0 ? request.code : reply.code, request.serverName, payload);
}

bool Simulator::SendMessage(Session& session, SOCKET socket, const std::string& message, const Faults& faults) {
  // The wait comes before the lock, so other messages of the session can go out in the meantime.
  if (faults.delayMs) Sleep(faults.delayMs);
  std::string bytes = faults.replacement.empty() ? message : faults.replacement;
  // This also applies to replacement bytes, provided they are long enough to hold a header.
  if (faults.falseLength && bytes.size() >= static_cast<size_t>(kHeaderSize))
    PutInt32(&bytes[kHeaderLengthOffset], faults.length);
  // One lock serves both connections, so a reply sent in slow pieces holds up a push on the same
  // session.
  std::lock_guard<std::mutex> sending(session.sending);
  size_t at = 0;
  for (size_t end : PieceEnds(faults, bytes.size())) {
    if (at) Sleep(2);  // lets the client see each piece on its own
    int count = static_cast<int>(end - at);
    if (send(socket, bytes.data() + at, count, 0) != count) return false;
    at = end;
  }
  // Reached with the pieces up to hangUpAfter sent. A value beyond the message's size sends it
  // whole and then closes; false is returned either way, which ends the loop in Answer.
  if (faults.hangUpAfter >= 0) {
    CloseSocket(session.request);
    CloseSocket(session.update);
    return false;
  }
  return true;
}

// The count is a running total that Start and Stop do not reset, so a second session is awaited
// with 2. A total already reached returns at once.
bool Simulator::WaitForSessions(int count, DWORD timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return opened_ >= count; });
}

bool Simulator::WaitForEndedSessions(int count, DWORD timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ended_ >= count; });
}

bool Simulator::WaitForAnswered(int32_t code, int count, DWORD timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return answeredCounts_[code] >= count; });
}

int Simulator::OpenedSessions() {
  std::lock_guard<std::mutex> lock(mutex_);
  return opened_;
}

std::string Simulator::LastAnnouncement() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastAnnouncement_;
}

void Simulator::SetPushTap(std::function<void(const std::string& message)> tap) {
  std::lock_guard<std::mutex> lock(mutex_);
  pushTap_ = std::move(tap);
}

bool Simulator::Push(int32_t code, const std::string& serverName, const std::string& payload, const Faults& faults) {
  std::string message = MessageBytes(code, serverName, payload);
  std::shared_ptr<Session> session;
  std::function<void(const std::string&)> tap;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pushSizes_[code] = static_cast<int>(message.size());
    // Copied so that the tap runs without mutex_ and may call the simulator itself.
    tap = pushTap_;
    if (!sessions_.empty()) session = sessions_.back();
  }
  if (tap) tap(message);
  if (!session) return false;
  return SendMessage(*session, session->update, message, FaultsFor(faults, &pushFaults_, code));
}

// mutex_ is released before the session's lock is awaited, so a slow send delays this call alone.
// The session thread then finds its socket closed and counts the session as ended.
void Simulator::HangUp() {
  std::shared_ptr<Session> session;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sessions_.empty()) return;
    session = sessions_.back();
  }
  std::lock_guard<std::mutex> sending(session->sending);
  CloseSocket(session->request);
  CloseSocket(session->update);
}

std::vector<Request> Simulator::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

long long Simulator::RequestBytes() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requestBytes_;
}

std::string Simulator::ReceivedBytes() {
  std::lock_guard<std::mutex> lock(mutex_);
  return receivedBytes_;
}

// The null table leaves only the default faults. They treat the bytes as one message, so with
// several back to back a false length changes the first header alone.
bool Simulator::SendUpdate(const std::shared_ptr<Session>& session, const std::string& bytes) {
  return SendMessage(*session, session->update, bytes, FaultsFor(Faults{}, nullptr, 0));
}

}  // namespace agentsim
