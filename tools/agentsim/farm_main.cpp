// agentfarm.exe: many sample servers in one process, for trying a console
// with a large host directory. Each server is agentsim.exe's sample server on
// a free loopback port of its own, with the same login, heartbeats and
// script; every later line of standard input runs as a script line on every
// server. It prints agentsim.exe's listening line for the first server, then
// "agentfarm: ports P1,P2,..." for all, and ends when its input ends.
//   agentfarm --servers N [--user NAME] [--heartbeat SECONDS] [--script FILE]
// With --user, the password is the first line of standard input, as for
// agentsim.exe; without it no login is accepted (a console connects with mode 1).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "program_io.h"
#include "sample_server.h"
#include "script_runner.h"
#include "secret_input.h"
#include "simulator.h"

using namespace agentsim;

namespace {

const int kMaxServers = 500;
const char kUsage[] =
    "usage: agentfarm --servers N [--user NAME] [--heartbeat SECONDS] [--script FILE]\n"
    "N (1 to 500) sample servers of agentsim.exe, each on a free loopback port;\n"
    "with --user, the password is the first line of standard input.\n"
    "Exit codes: 0 the input ended, 1 a server cannot listen, 2 a bad command line,\n"
    "3 a script that cannot be read or has a bad line, 4 no password line.\n";

struct FarmOptions {
  int servers = 0;
  int heartbeatSeconds = 0;
  std::string scriptPath;
  std::string user;  // empty: no login is accepted
};

// A whole decimal number from low to high; false otherwise.
bool NumberIn(const std::string& text, int low, int high, int* value) {
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || n < low || n > high) return false;
  *value = static_cast<int>(n);
  return true;
}

bool ParseFarmOptions(int argc, char** argv, FarmOptions* options) {
  for (int i = 1; i < argc; i += 2) {
    std::string name = argv[i];
    if (i + 1 >= argc) return false;
    std::string value = argv[i + 1];
    if (name == "--servers" && NumberIn(value, 1, kMaxServers, &options->servers)) continue;
    if (name == "--heartbeat" && NumberIn(value, 1, 3600, &options->heartbeatSeconds)) continue;
    if (name == "--script" && !value.empty()) {
      options->scriptPath = value;
      continue;
    }
    if (name == "--user" && !value.empty() && value.size() <= 18) {
      options->user = value;
      continue;
    }
    return false;
  }
  return options->servers > 0;
}

struct FarmServer {
  Simulator simulator;
  std::unique_ptr<SampleServer> server;
  std::unique_ptr<ScriptRunner> runner;
};

}  // namespace

int main(int argc, char** argv) {
  FarmOptions options;
  if (!ParseFarmOptions(argc, argv, &options)) {
    std::cerr << kUsage;
    return 2;
  }
  std::vector<Step> steps;
  if (!options.scriptPath.empty() && !ReadScript(options.scriptPath, &steps)) return 3;
  std::string password;
  if (!options.user.empty() && (!ReadSecretLine("Password: ", &password) || password.empty())) {
    std::cerr << "agentfarm: --user needs a password on the first line of standard input\n";
    return 4;
  }

  std::vector<std::unique_ptr<FarmServer>> farm;
  std::string ports;
  for (int i = 0; i < options.servers; ++i) {
    auto entry = std::make_unique<FarmServer>();
    entry->server.reset(new SampleServer(entry->simulator, options.user, password));
    entry->runner.reset(new ScriptRunner(entry->simulator, entry->server.get(), steps, std::cerr));
    entry->runner->RunOpening();
    if (!entry->simulator.Start(0)) {
      std::cerr << "agentfarm: server " << i + 1 << " cannot listen\n";
      return 1;
    }
    ports += (i ? "," : "") + std::to_string(entry->simulator.Port());
    farm.push_back(std::move(entry));
  }
  std::fill(password.begin(), password.end(), '\0');
  printf("agentsim: listening on 127.0.0.1:%d\nagentfarm: ports %s\n", farm.front()->simulator.Port(), ports.c_str());
  fflush(stdout);
  for (auto& entry : farm) {
    if (options.heartbeatSeconds > 0)
      entry->simulator.StartHeartbeats(SampleServer::kPushName, options.heartbeatSeconds);
    entry->runner->Start();
  }
  RunInput(
      [&farm](const Step& step) {
        for (auto& entry : farm) entry->runner->RunNow(step);
      },
      nullptr);
  for (auto& entry : farm) {
    entry->runner->Stop();
    entry->simulator.Stop();
  }
  return 0;
}
