// agentsim.exe: a Server Agent simulator on 127.0.0.1 that plays a small sample
// server, changed by a script given on the command line and by script lines
// typed on standard input; or, with --echo, a bare peer that echoes every
// request. `agentsim --help` prints the options; README describes the rest.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "options.h"
#include "program_io.h"
#include "sample_server.h"
#include "script_runner.h"
#include "secret_input.h"
#include "simulator.h"
#include "state_report.h"

using namespace agentsim;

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
  RunInput([&runner](const Step& step) { runner.RunNow(step); },
           [&server] {
             if (!server) return;
             printf("%s\n", StateReport(*server).c_str());
             fflush(stdout);
           });
  runner.Stop();
  simulator.Stop();
  return kExitDone;
}
