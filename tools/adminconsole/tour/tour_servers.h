// The servers the tour runs the console against, each a simulator in a
// process of its own (the console never links one): prod and test on
// 127.0.0.1, whose saved login the console uses silently, and archive on
// localhost, with no saved login, which the user logs in to; for the part of
// many servers, agentfarm.exe processes of up to 100 sample servers each. All
// are named in the host directory for the tour's run. The tour tells the
// simulators what to change through their input, and reads their state
// back (the "report" line) to compare with what the console shows.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "registered_servers.h"
#include "subprocess.h"

namespace tour {

// A simulator's state as its report gives it: key=value pairs (README,
// "The Server Agent simulator").
class ServerState {
 public:
  explicit ServerState(const std::string& report);
  std::string Get(const std::string& key) const;
  bool Ok() const { return !values_.empty(); }

 private:
  std::map<std::string, std::string> values_;
};

class SimulatedServer {
 public:
  SimulatedServer(std::string name, std::string host);
  // Starts agentsim.exe (on the port given, else a free one) with heartbeats
  // every second and the login of the user.
  bool Start(const std::string& user, const std::string& password, int port = 0);
  // Ends it as a stopped server does: its connections close.
  void Stop();
  bool Send(const std::string& line);
  ServerState Report();
  const std::string& Name() const { return name_; }
  const std::string& Host() const { return host_; }
  int Port() const { return port_; }

 private:
  std::string name_;
  std::string host_;
  int port_ = 0;
  std::unique_ptr<SimulatorProcess> process_;
};

class TourServers {
 public:
  static const char kUser[];

  TourServers();
  ~TourServers();
  // Starts prod, test and archive and names them in the host directory; saves
  // the login for 127.0.0.1. False (with a line on standard error) when one fails.
  bool Start();
  SimulatedServer& Prod() { return *main_[0]; }
  SimulatedServer& Test() { return *main_[1]; }
  SimulatedServer& Archive() { return *main_[2]; }
  const std::string& Password() const { return password_; }

  // Starts farms with count servers in all, named fleet001 and on, in the
  // host directory; false when one cannot start.
  bool StartFarm(int count);
  std::vector<std::string> FarmNames() const { return farmNames_; }
  // Runs a script line on every farm server.
  void SendToFarm(const std::string& line);

 private:
  std::string password_;
  std::vector<std::unique_ptr<SimulatedServer>> main_;
  std::vector<std::unique_ptr<SimulatorProcess>> farms_;
  std::vector<std::string> farmNames_;
  DirectoryEntries entries_;
  SavedLogin login_;
};

}  // namespace tour
