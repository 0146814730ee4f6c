/*
 * Runs the simulated servers in child processes and drives them with lines of text, reading an
 * answer up to its closing line. ServerAgents gives each child a block of up to 125 consecutive
 * servers and joins their lists in block order, so a server's index tells which child holds it.
 * ServerAgents::Start has to come first, as it creates the children that the other calls go
 * through.
 */
#include "simulator_process.h"

#include <algorithm>
#include <cstdio>
#include <vector>

FleetSimProcess::~FleetSimProcess() { process.Finish(60000); }

bool FleetSimProcess::Start(int count, int first) {
  const std::string line = "\"" + ProgramBesideThisOne("fleetsim.exe") + "\" --servers " + std::to_string(count) +
                           " --first " + std::to_string(first);
  if (!process.Start(line)) return false;
  std::string text;
  while (process.ReadLine(&text) && text != "fleetsim: ready") {
    char name[32];
    int port = 0;
    if (sscanf(text.c_str(), "fleetsim: server %31s %d", name, &port) == 2)
      servers.push_back(FleetServer{name, port});
    else
      fprintf(stderr, "%s\n", text.c_str());
  }
  // The output can end before the ready line, so the number of servers read decides whether the
  // start worked.
  return static_cast<int>(servers.size()) == count;
}

bool FleetSimProcess::Send(const std::string& command) { return process.Write(command + "\n"); }

bool FleetSimProcess::Silence(int first, int count) {
  return Send("silence " + std::to_string(first) + " " + std::to_string(count));
}

LastBeats FleetSimProcess::SilencedBeats() {
  LastBeats lastBeats;
  std::string line;
  while (process.ReadLine(&line) && line != "fleetsim: silenced") {
    char name[32];
    double micros = 0;
    if (sscanf(line.c_str(), "fleetsim: silenced %31s %lf", name, &micros) == 2) lastBeats.emplace_back(name, micros);
  }
  return lastBeats;
}

namespace {

// Two threads a server: well below Wine's limit of about 950 a process.
const int kServersPerProcess = 125;

}  // namespace

bool ServerAgents::Start(int count) {
  for (int first = 0; first < count; first += kServersPerProcess) {
    processes.push_back(std::make_unique<FleetSimProcess>());
    if (!processes.back()->Start(std::min(kServersPerProcess, count - first), first)) return false;
    const std::vector<FleetServer>& own = processes.back()->Servers();
    servers.insert(servers.end(), own.begin(), own.end());
  }
  return true;
}

bool ServerAgents::SendAll(const std::string& command) {
  bool sent = true;
  // Send stands left of && so that a failure in one child does not keep the command from the rest.
  for (auto& process : processes) sent = process->Send(command) && sent;
  return sent;
}

LastBeats ServerAgents::Silence(int count) {
  // Every process is told before any answer is read, so that all fall silent at once.
  std::vector<int> counts;
  for (size_t p = 0; p < processes.size(); ++p) {
    const int first = static_cast<int>(p) * kServersPerProcess;
    // With 3 processes and a count of 200 this gives 125, 75 and, from max(0, -50), 0; a process
    // with 0 is neither told nor read.
    counts.push_back(std::max(0, std::min(kServersPerProcess, count - first)));
  }
  LastBeats all;
  for (size_t p = 0; p < processes.size(); ++p)
    if (counts[p] > 0) processes[p]->Silence(0, counts[p]);
  for (size_t p = 0; p < processes.size(); ++p) {
    if (counts[p] == 0) continue;
    LastBeats own = processes[p]->SilencedBeats();
    all.insert(all.end(), own.begin(), own.end());
  }
  return all;
}
