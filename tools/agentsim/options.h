// The command line of agentsim.exe: every option and its value checked, and
// the usage text.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "simulator.h"

namespace agentsim {

// Exit codes of agentsim.exe.
const int kExitDone = 0;         // its standard input ended
const int kExitCannotListen = 1;
const int kExitUsage = 2;        // an unknown option, a missing or a bad value
const int kExitBadScript = 3;    // the script cannot be read or has a bad line
const int kExitNoPassword = 4;   // --user given, but no password line could be read

struct Options {
  int port = 0;           // 0: any free port
  Faults faults;          // --segment and --delay
  int heartbeatSeconds = 0;
  std::string scriptPath;
  std::string user;       // empty: no login is accepted
  bool echoOnly = false;  // no models: every request is echoed
  bool help = false;
};

extern const char kUsageText[];

// Reads the arguments (without the program name). False, with one line on err
// that names the problem, when they are not a valid command line.
bool ParseOptions(const std::vector<std::string>& args, Options* options, std::ostream& err);

}  // namespace agentsim
