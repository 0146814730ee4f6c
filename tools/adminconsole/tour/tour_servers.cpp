/*
 * Runs the simulator processes, enters each one in the host directory under its port, and talks to
 * them in lines of text. Start must come first: it makes the one password that the simulators, the
 * saved login and later the farms share. Commands go out through Send, and Report reads the state
 * back as key=value words. The destructor takes the directory entries out again and wipes the
 * password.
 */
#include "tour/tour_servers.h"

#include <cstdio>
#include <sstream>

namespace tour {

namespace {

const DWORD kReportWaitMs = 10000;
// One process serves up to this many servers, so StartFarm(250) starts three, with 100, 100 and
// 50.
const int kServersPerFarm = 100;
const char kReportPrefix[] = "agentsim: state ";
const char kFarmPortsPrefix[] = "agentfarm: ports ";
const char kLocalHost[] = "127.0.0.1";
const char kFarmPrefix[] = "fleet";

}  // namespace

const char TourServers::kUser[] = "dbadmin";

// Splits at spaces, then at the first equals sign: "engine=2 engine-lock=-" gives engine "2" and
// engine-lock "-". Words without an equals sign are skipped, and a repeated key keeps its last
// value.
ServerState::ServerState(const std::string& report) {
  std::istringstream words(report);
  std::string word;
  while (words >> word) {
    size_t equals = word.find('=');
    if (equals != std::string::npos) values_[word.substr(0, equals)] = word.substr(equals + 1);
  }
}

// A missing key and a key with an empty value both give an empty string.
std::string ServerState::Get(const std::string& key) const {
  auto found = values_.find(key);
  return found == values_.end() ? std::string() : found->second;
}

SimulatedServer::SimulatedServer(std::string name, std::string host) : name_(std::move(name)), host_(std::move(host)) {}

// May be called again after Stop. Port 0 leaves the option out, and the port is then learnt from
// the process, so Port() is valid only after a successful start.
bool SimulatedServer::Start(const std::string& user, const std::string& password, int port) {
  process_.reset(new SimulatorProcess);
  std::string arguments = "--heartbeat 1 --user " + user + (port ? " --port " + std::to_string(port) : "");
  if (!process_->Start(arguments, password)) {
    fprintf(stderr, "tour: the simulator of %s did not start: %s\n", name_.c_str(), process_->Output().c_str());
    return false;
  }
  port_ = process_->Port();
  return true;
}

// port_ is kept, so the server can be started again where it was. Until then Send returns false
// and Report gives an empty state.
void SimulatedServer::Stop() {
  if (process_) process_->Finish();
  process_.reset();
}

bool SimulatedServer::Send(const std::string& line) { return process_ && process_->Send(line); }

// Blocks for up to ten seconds. On a failure the state is empty, so Ok() is false and each Get
// returns an empty string.
ServerState SimulatedServer::Report() {
  std::string report;
  if (!Send("report") || !process_->ReadLine(kReportPrefix, &report, kReportWaitMs)) return ServerState("");
  return ServerState(report);
}

// The order matters: Prod, Test and Archive pick their server by its index.
TourServers::TourServers() {
  main_.emplace_back(new SimulatedServer("prod", kLocalHost));
  main_.emplace_back(new SimulatedServer("test", kLocalHost));
  main_.emplace_back(new SimulatedServer("archive", "localhost"));
}

TourServers::~TourServers() {
  // The names go first, so the directory does not list a farm that has already been ended.
  entries_.RemoveAll();
  for (auto& farm : farms_) farm->Finish();
  SecureZeroMemory(&password_[0], password_.size());
}

bool TourServers::Start() {
  // Comes before any entry is added, because farm names start from 001 in each run and could meet
  // those of an earlier one.
  DirectoryEntries::RemoveLeftOvers(kFarmPrefix);
  password_ = FreshPassword();
  if (password_.empty()) return false;
  for (auto& server : main_) {
    if (!server->Start(kUser, password_)) return false;
    // Possible only after the start, which settles the port. The call returns 0 on success.
    if (int error = entries_.Add(server->Name(), server->Host(), server->Port())) {
      fprintf(stderr, "tour: the host directory refused %s (error %d)\n", server->Name().c_str(), error);
      return false;
    }
  }
  if (int error = login_.Save(kLocalHost, kUser, password_)) {
    fprintf(stderr, "tour: the login cannot be saved (error %d)\n", error);
    return false;
  }
  return true;
}

// On a failure, the farms already started stay running and named until the destructor ends them.
bool TourServers::StartFarm(int count) {
  for (int first = 0; first < count; first += kServersPerFarm) {
    const int servers = count - first < kServersPerFarm ? count - first : kServersPerFarm;
    std::unique_ptr<SimulatorProcess> farm(new SimulatorProcess);
    std::string ports;
    if (!farm->Start("--servers " + std::to_string(servers) + " --heartbeat 2 --user " + kUser, password_, 60000,
                     ProgramBesideThisOne("agentfarm.exe")) ||
        !farm->ReadLine(kFarmPortsPrefix, &ports, kReportWaitMs)) {
      fprintf(stderr, "tour: a farm of simulated servers did not start: %s\n", farm->Output().c_str());
      return false;
    }
    std::istringstream list(ports);
    std::string port;
    while (std::getline(list, port, ',')) {
      char name[16];
      // Numbering goes on from the names given so far: with a first farm of 100, the ports of the
      // second begin at fleet101.
      snprintf(name, sizeof name, "%s%03d", kFarmPrefix, static_cast<int>(farmNames_.size()) + 1);
      if (entries_.Add(name, kLocalHost, std::stoi(port)) != 0) return false;
      farmNames_.push_back(name);
    }
    farms_.push_back(std::move(farm));
  }
  return true;
}

void TourServers::SendToFarm(const std::string& line) {
  for (auto& farm : farms_) farm->Send(line);
}

}  // namespace tour
