// fleetsim.exe: the Server Agents of the fleet benchmark, many simulated
// servers on 127.0.0.1 in one process, each on its own port.
//   fleetsim --servers N [--prefix NAME] [--first K]
// The servers are named NAME (default "fleet") and a number from K (default 0)
// on, of three digits or more. A 32-bit process under Wine holds about 950
// threads, and each server takes two: run several processes for more than
// about 400 servers. Prints "fleetsim: server NAME PORT" for each server, then "fleetsim: ready".
// Lines of standard input are commands:
//   pace MS              heartbeats every second; engine state and sessions
//                        each pushed once every MS ms (0: no pushes)
//   silence FIRST COUNT  those servers send nothing more; prints
//                        "fleetsim: silenced NAME LAST_BEAT_US" for each (the
//                        clock of its last heartbeat), then "fleetsim: silenced"
// Ends when standard input ends. Exit code 2: a bad command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "fleet_simulator.h"

namespace {

int Usage() {
  fprintf(stderr, "usage: fleetsim --servers N [--prefix NAME] [--first K]   (N from 1 to 2000, K from 0)\n");
  return 2;
}

void RunCommands(agentsim::FleetSimulator& fleet) {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    int a = 0, b = 0;
    if (command == "pace" && words >> a && a >= 0) {
      fleet.Pace(a);
    } else if (command == "silence" && words >> a >> b && a >= 0 && b >= 0) {
      std::vector<double> lastBeats = fleet.Silence(a, b);
      for (size_t i = 0; i < lastBeats.size(); ++i)
        printf("fleetsim: silenced %s %.0f\n", fleet.Name(a + static_cast<int>(i)).c_str(), lastBeats[i]);
      printf("fleetsim: silenced\n");
    } else {
      printf("fleetsim: unknown command \"%s\"\n", line.c_str());
    }
    fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int servers = 0;
  int first = 0;
  std::string prefix = "fleet";
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return Usage();
    char* end = nullptr;
    if (strcmp(argv[i], "--servers") == 0) {
      servers = static_cast<int>(strtol(argv[i + 1], &end, 10));
      if (*end || servers < 1 || servers > 2000) return Usage();
    } else if (strcmp(argv[i], "--first") == 0) {
      first = static_cast<int>(strtol(argv[i + 1], &end, 10));
      if (*end || first < 0 || first > 99999) return Usage();
    } else if (strcmp(argv[i], "--prefix") == 0 && strlen(argv[i + 1]) <= 12) {
      prefix = argv[i + 1];
    } else {
      return Usage();
    }
  }
  if (servers == 0) return Usage();
  agentsim::FleetSimulator fleet(servers, prefix, first);
  if (!fleet.Start()) {
    fprintf(stderr, "fleetsim: cannot listen on 127.0.0.1\n");
    return 1;
  }
  for (int i = 0; i < fleet.Count(); ++i) printf("fleetsim: server %s %d\n", fleet.Name(i).c_str(), fleet.Port(i));
  printf("fleetsim: ready\n");
  fflush(stdout);
  RunCommands(fleet);
  fleet.Stop();
  return 0;
}
