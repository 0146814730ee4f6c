// The demo's database server: a Server Agent simulator on a free loopback port,
// named in the host directory, with a saved login for its host. Everything it
// puts in the registry is taken out again when it goes.
#pragma once
#include <string>

#include "server_identity.h"
#include "simulator.h"

class DemoServer {
 public:
  DemoServer(std::string serverName, std::string user);
  ~DemoServer();
  DemoServer(const DemoServer&) = delete;
  DemoServer& operator=(const DemoServer&) = delete;

  // Starts the simulator, registers it and saves the login; false (with a
  // message on standard error) when a step fails.
  bool Start();

  const std::string& Name() const { return name_; }
  const std::string& Host() const { return host_; }
  const std::string& User() const { return user_; }
  int Port() const { return simulator_.Port(); }
  const agentsim::ServerIdentity& Identity() const { return identity_; }
  agentsim::Simulator& Simulator() { return simulator_; }

 private:
  std::string name_;
  std::string host_ = "127.0.0.1";
  std::string user_;
  agentsim::ServerIdentity identity_;
  agentsim::Simulator simulator_;
  bool registered_ = false;
  bool loginSaved_ = false;
};
