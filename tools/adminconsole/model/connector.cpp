/*
 * Runs one request at a time on a worker thread. Start stores the request and wakes Run, which
 * connects, stores the result and posts the message; Take then collects it. Until Take is called
 * busy_ stays true, so Start refuses another request.
 */
#include "model/connector.h"

#include "agent/admagent.h"

namespace {

const int kSavedLoginOnly = 2;

}  // namespace

Connector::Connector(HWND window, UINT message) : window_(window), message_(message) {
  thread_ = std::thread([this] { Run(); });
}

Connector::~Connector() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  thread_.join();
  int status = 0;
  // After the join no other thread touches result_, so it is read without the lock. A connection
  // that nobody took has no other owner and is ended here.
  if (!resultTaken_ && result_.connected) cfDisconnectFromServer(result_.name.c_str(), &status);
}

bool Connector::Busy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return busy_;
}

bool Connector::Start(const std::string& name, int clientType) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (busy_ || stopping_) return false;
  busy_ = true;
  name_ = name;
  clientType_ = clientType;
  changed_.notify_all();
  return true;
}

Connector::Result Connector::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  resultTaken_ = true;
  busy_ = false;
  return result_;
}

void Connector::Exclusive(const std::function<void()>& call) {
  std::lock_guard<std::mutex> setUp(setUp_);
  call();
}

void Connector::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // resultTaken_ keeps the finished request, still marked busy, from running again before Take.
    changed_.wait(lock, [this] { return stopping_ || (busy_ && resultTaken_); });
    if (stopping_) return;
    const std::string name = name_;
    const int clientType = clientType_;
    // Released during the connection, so that Busy and Start do not block the window's thread.
    lock.unlock();
    Result result;
    result.name = name;
    {
      std::lock_guard<std::mutex> setUp(setUp_);
      cfSetClientType(clientType);
      result.connected = cfConnectToServer(name.c_str(), &result.status, kSavedLoginOnly) == 0;
    }
    lock.lock();
    result_ = result;
    resultTaken_ = false;
    PostMessageA(window_, message_, 0, 0);
  }
}
