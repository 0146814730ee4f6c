// The demo's database server: agentsim.exe started as a Server Agent in a
// process of its own on a free loopback port, playing its sample server with
// the demo's script; named in the host directory, with a saved login for its
// host. Everything it puts in the registry is taken out again when it goes.
#pragma once
#include <string>

#include "registered_servers.h"
#include "subprocess.h"

class DemoServer {
 public:
  DemoServer(std::string serverName, std::string user);
  ~DemoServer() = default;
  DemoServer(const DemoServer&) = delete;
  DemoServer& operator=(const DemoServer&) = delete;

  // Starts the simulator with that script (a file beside console.exe) and
  // heartbeats every second, registers it and saves the login; false (with a
  // message on standard error) when a step fails.
  bool Start(const char* script);

  const std::string& Name() const { return name_; }
  const std::string& Host() const { return host_; }
  const std::string& User() const { return user_; }
  int Port() const { return process_.Port(); }

 private:
  std::string name_;
  std::string host_ = "127.0.0.1";
  std::string user_;
  SimulatorProcess process_;
  DirectoryEntries entries_;
  SavedLogin login_;  // members go in reverse order: the login, the entry, the process
};
