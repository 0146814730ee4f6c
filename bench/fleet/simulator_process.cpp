#include "simulator_process.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::string BuildFolderProgram(const char* program) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of("\\/") + 1) + program;
}

}  // namespace

SimulatorProcess::~SimulatorProcess() {
  if (input) CloseHandle(input);
  if (process.hProcess) {
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  if (output) CloseHandle(output);
}

bool SimulatorProcess::Start(int count, int first) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE childInput = nullptr, childOutput = nullptr;
  if (!CreatePipe(&childInput, &input, &inherit, 0)) return false;
  if (!CreatePipe(&output, &childOutput, &inherit, 0)) {
    CloseHandle(childInput);
    return false;
  }
  SetHandleInformation(input, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
  // The child inherits its two pipe ends and nothing else (not the agent's sockets).
  HANDLE inherited[] = {childInput, childOutput};
  SIZE_T attributesSize = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &attributesSize);
  std::vector<char> attributes(attributesSize);
  STARTUPINFOEXA startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = childInput;
  startup.StartupInfo.hStdOutput = childOutput;
  startup.StartupInfo.hStdError = childOutput;
  startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  BOOL started = InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &attributesSize) &&
                 UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                           sizeof inherited, nullptr, nullptr);
  std::string line = "\"" + BuildFolderProgram("fleetsim.exe") + "\" --servers " + std::to_string(count) +
                     " --first " + std::to_string(first);
  started = started && CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, EXTENDED_STARTUPINFO_PRESENT, nullptr,
                                      nullptr, &startup.StartupInfo, &process);
  if (startup.lpAttributeList) DeleteProcThreadAttributeList(startup.lpAttributeList);
  CloseHandle(childInput);
  CloseHandle(childOutput);
  if (!started) {
    process = PROCESS_INFORMATION{};
    return false;
  }
  std::string text;
  while (ReadLine(&text) && text != "fleetsim: ready") {
    char name[32];
    int port = 0;
    if (sscanf(text.c_str(), "fleetsim: server %31s %d", name, &port) == 2)
      servers.push_back(FleetServer{name, port});
    else
      fprintf(stderr, "%s\n", text.c_str());
  }
  return static_cast<int>(servers.size()) == count;
}

bool SimulatorProcess::Send(const std::string& command) {
  std::string line = command + "\n";
  DWORD written = 0;
  return WriteFile(input, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) && written == line.size();
}

bool SimulatorProcess::Silence(int first, int count) {
  return Send("silence " + std::to_string(first) + " " + std::to_string(count));
}

LastBeats SimulatorProcess::SilencedBeats() {
  LastBeats lastBeats;
  std::string line;
  while (ReadLine(&line) && line != "fleetsim: silenced") {
    char name[32];
    double micros = 0;
    if (sscanf(line.c_str(), "fleetsim: silenced %31s %lf", name, &micros) == 2) lastBeats.emplace_back(name, micros);
  }
  return lastBeats;
}

bool SimulatorProcess::ReadLine(std::string* line) {
  for (;;) {
    size_t end = pending.find('\n');
    if (end != std::string::npos) {
      *line = pending.substr(0, end);
      if (!line->empty() && line->back() == '\r') line->pop_back();
      pending.erase(0, end + 1);
      return true;
    }
    char buffer[4096];
    DWORD got = 0;
    if (!ReadFile(output, buffer, sizeof buffer, &got, nullptr) || got == 0) return false;
    pending.append(buffer, got);
  }
}

namespace {

// Two threads a server: well below Wine's limit of about 950 a process.
const int kServersPerProcess = 125;

}  // namespace

bool ServerAgents::Start(int count) {
  for (int first = 0; first < count; first += kServersPerProcess) {
    processes.push_back(std::make_unique<SimulatorProcess>());
    if (!processes.back()->Start(std::min(kServersPerProcess, count - first), first)) return false;
    const std::vector<FleetServer>& own = processes.back()->Servers();
    servers.insert(servers.end(), own.begin(), own.end());
  }
  return true;
}

bool ServerAgents::SendAll(const std::string& command) {
  bool sent = true;
  for (auto& process : processes) sent = process->Send(command) && sent;
  return sent;
}

LastBeats ServerAgents::Silence(int count) {
  // Every process is told before any answer is read, so that all fall silent at once.
  std::vector<int> counts;
  for (size_t p = 0; p < processes.size(); ++p) {
    const int first = static_cast<int>(p) * kServersPerProcess;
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
