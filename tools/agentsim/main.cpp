// agentsim.exe: a Server Agent simulator on 127.0.0.1 that plays a small sample
// server, changed by a script given on the command line and by script lines
// typed on standard input; or, with --echo, a bare peer that echoes every
// request. `agentsim --help` prints the options; README describes the rest.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "options.h"
#include "sample_server.h"
#include "script_runner.h"
#include "secret_input.h"
#include "simulator.h"

namespace {

using namespace agentsim;

bool ReadScript(const std::string& path, std::vector<Step>* steps) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::cerr << "agentsim: the script " << path << " cannot be read\n";
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  std::string error;
  if (ParseScript(text.str(), true, steps, &error)) return true;
  std::cerr << "agentsim: " << path << ", " << error << "\n";
  return false;
}

// Runs each line of standard input as a script line until the input ends.
void RunInput(ScriptRunner& runner) {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::vector<Step> steps;
    std::string error;
    if (!ParseScriptLine(line, &steps, &error)) {
      std::cerr << "agentsim: input: " << error << "\n";
      continue;
    }
    for (const Step& step : steps) runner.RunNow(step);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &options, std::cerr)) return kExitUsage;
  if (options.help) {
    std::cout << kUsageText;
    return kExitDone;
  }
  std::vector<Step> steps;
  if (!options.scriptPath.empty() && !ReadScript(options.scriptPath, &steps)) return kExitBadScript;
  std::string password;
  if (!options.user.empty() && (!ReadSecretLine("Password: ", &password) || password.empty())) {
    std::cerr << "agentsim: --user needs a password on the first line of standard input\n";
    return kExitNoPassword;
  }

  Simulator simulator;
  simulator.SetDefaultFaults(options.faults);
  std::unique_ptr<SampleServer> server;
  if (!options.echoOnly) server.reset(new SampleServer(simulator, options.user, password));
  std::fill(password.begin(), password.end(), '\0');
  ScriptRunner runner(simulator, server.get(), steps, std::cerr);
  runner.RunOpening();
  if (!simulator.Start(options.port)) {
    std::cerr << "agentsim: cannot listen on 127.0.0.1:" << options.port << "\n";
    return kExitCannotListen;
  }
  printf("agentsim: listening on 127.0.0.1:%d\n", simulator.Port());
  fflush(stdout);
  if (options.heartbeatSeconds > 0) simulator.StartHeartbeats(SampleServer::kPushName, options.heartbeatSeconds);
  runner.Start();
  RunInput(runner);
  runner.Stop();
  simulator.Stop();
  return kExitDone;
}
