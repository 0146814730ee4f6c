// The fleet's Server Agents: fleetsim.exe processes from the build folder,
// driven through their standard input and output. A 32-bit process under
// Wine holds about 950 threads and fleetsim takes two per server, so the
// servers are spread over several processes.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "subprocess.h"

struct FleetServer {
  std::string name;
  int port;
};

// The time of each silenced server's last heartbeat (fleetsim's clock, µs).
using LastBeats = std::vector<std::pair<std::string, double>>;

// One fleetsim.exe, its standard error mixed into its output.
class FleetSimProcess {
 public:
  FleetSimProcess() = default;
  // Ends the input and waits for the process to end.
  ~FleetSimProcess();
  FleetSimProcess(const FleetSimProcess&) = delete;
  FleetSimProcess& operator=(const FleetSimProcess&) = delete;

  // Starts it with servers numbered first, first + 1, ... and reads their
  // names and ports.
  bool Start(int servers, int first);
  const std::vector<FleetServer>& Servers() const { return servers; }
  bool Send(const std::string& command);
  // Silences its servers first .. first + count - 1 (its own numbering from 0);
  // SilencedBeats then reads its answer.
  bool Silence(int first, int count);
  LastBeats SilencedBeats();

 private:
  ChildProcess process;
  std::vector<FleetServer> servers;
};

class ServerAgents {
 public:
  bool Start(int servers);
  const std::vector<FleetServer>& Servers() const { return servers; }
  bool SendAll(const std::string& command);
  // Silences the first count servers at once.
  LastBeats Silence(int count);

 private:
  std::vector<std::unique_ptr<FleetSimProcess>> processes;
  std::vector<FleetServer> servers;
};
