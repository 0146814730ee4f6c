// Connects servers on a thread of its own, one at a time: a connection's
// set-up blocks for the login, a key derivation on each side, which is more
// than the console's window may wait for its messages. The result goes to a
// window of the console's thread, which makes every other call on the server.
// The agent's client type is global: a set-up made on the console's own
// thread runs through Exclusive, so that none interleaves with the thread's.
#pragma once
#include <windows.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class Connector {
 public:
  struct Result {
    std::string name;
    bool connected = false;
    int status = 0;
  };

  // Each result is announced by posting message to window.
  Connector(HWND window, UINT message);
  // Waits for a set-up in progress; a server it connected is disconnected.
  ~Connector();
  Connector(const Connector&) = delete;
  Connector& operator=(const Connector&) = delete;

  bool Busy() const;
  // Starts connecting the server silently (its saved login) as that client
  // type; false while another set-up runs.
  bool Start(const std::string& name, int clientType);
  // The result of the set-up that posted the message.
  Result Take();
  // Runs the call while no set-up of the connector's runs.
  void Exclusive(const std::function<void()>& call);

 private:
  void Run();

  HWND window_;
  UINT message_;
  mutable std::mutex mutex_;  // guards the fields below
  std::condition_variable changed_;
  bool stopping_ = false;
  bool busy_ = false;
  std::string name_;
  int clientType_ = 0;
  Result result_;
  bool resultTaken_ = true;
  std::mutex setUp_;  // held through cfSetClientType and cfConnectToServer
  std::thread thread_;
};
