// The command line of admconsole.exe.
//   admconsole                      the console on the host directory's servers
//   admconsole --tour DIR [--servers N]
//                                   the scripted tour against simulated servers,
//                                   screenshots into DIR, with N servers in its
//                                   part of many servers (default 40, 1 to 500)
//   admconsole --help
#pragma once
#include <string>
#include <vector>

struct ConsoleOptions {
  bool help = false;
  bool tour = false;
  std::string shotFolder;  // the tour's screenshots
  int servers = 40;        // the servers of the tour's part of many servers
};

extern const char kConsoleUsage[];

// False, with the reason in *error, for a command line the console does not take.
bool ParseConsoleOptions(const std::vector<std::string>& args, ConsoleOptions* options, std::string* error);
