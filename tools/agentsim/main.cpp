// agentsim.exe: a Server Agent simulator on 127.0.0.1 that echoes every request
// (status 0, then the request's payload), for trying a console against it.
//   agentsim [--port N] [--segment BYTES] [--delay MS] [--heartbeat SECONDS]
// Runs until its standard input ends (or the console window is closed). Lines
// of standard input are commands: "go-away" announces on the latest session
// that the Server Agent is going away, "silence" stops the heartbeats.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "simulator.h"

int main(int argc, char** argv) {
  int port = 0;
  int heartbeat = 0;
  agentsim::Faults faults;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--port") == 0)
      port = atoi(argv[i + 1]);
    else if (strcmp(argv[i], "--segment") == 0)
      faults.segmentSize = atoi(argv[i + 1]);
    else if (strcmp(argv[i], "--delay") == 0)
      faults.delayMs = static_cast<DWORD>(atoi(argv[i + 1]));
    else if (strcmp(argv[i], "--heartbeat") == 0)
      heartbeat = atoi(argv[i + 1]);
    else {
      fprintf(stderr, "agentsim: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  agentsim::Simulator simulator;
  simulator.SetDefaultFaults(faults);
  if (!simulator.Start(port)) {
    fprintf(stderr, "agentsim: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  printf("agentsim: listening on 127.0.0.1:%d\n", simulator.Port());
  fflush(stdout);
  if (heartbeat > 0) simulator.StartHeartbeats("agentsim", heartbeat);
  std::string command;
  while (std::getline(std::cin, command)) {
    if (command == "go-away")
      simulator.GoAway("agentsim");
    else if (command == "silence")
      simulator.StopHeartbeats();
  }
  simulator.Stop();
  return 0;
}
