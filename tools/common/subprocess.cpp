#include "subprocess.h"

#include <cstdlib>
#include <cstring>

namespace {

const char kListening[] = "agentsim: listening on 127.0.0.1:";

// An inheritable copy of one of this process's standard handles.
HANDLE InheritableCopy(DWORD which) {
  HANDLE copy = nullptr;
  HANDLE own = GetStdHandle(which);
  if (own && own != INVALID_HANDLE_VALUE)
    DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS);
  return copy;
}

// Appends what has arrived in the pipe without waiting: the bytes read, or -1
// when every writer has closed it.
int ReadAvailable(HANDLE pipe, std::string* into) {
  DWORD available = 0;
  if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return -1;
  if (available == 0) return 0;
  char buffer[4096];
  DWORD read = 0;
  if (!ReadFile(pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &read, nullptr)) return -1;
  into->append(buffer, read);
  return static_cast<int>(read);
}

}  // namespace

std::string ProgramBesideThisOne(const char* program) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of("\\/") + 1) + program;
}

SimulatorProcess::~SimulatorProcess() { Finish(); }

bool SimulatorProcess::Start(const std::string& arguments, const std::string& firstLine, DWORD timeoutMs,
                             const std::string& program) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE childIn = nullptr;
  HANDLE childOut = nullptr;
  if (!CreatePipe(&childIn, &input_, &inherit, 0)) return false;
  if (!CreatePipe(&outputPipe_, &childOut, &inherit, 0)) {
    CloseHandle(childIn);
    return false;
  }
  SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outputPipe_, HANDLE_FLAG_INHERIT, 0);
  HANDLE childErr = InheritableCopy(STD_ERROR_HANDLE);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childIn;
  startup.hStdOutput = childOut;
  startup.hStdError = childErr ? childErr : childOut;
  std::string line = "\"" + (program.empty() ? ProgramBesideThisOne("agentsim.exe") : program) + "\" " + arguments;
  // Without a console window of its own: a windowed program that starts it has
  // no console to share, and the system would open one on the screen.
  bool started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                                &process_);
  CloseHandle(childIn);
  CloseHandle(childOut);
  if (childErr) CloseHandle(childErr);
  if (!started) {
    process_ = PROCESS_INFORMATION{};
    return false;
  }
  if (!firstLine.empty() && !Send(firstLine)) return false;
  return ReadListeningLine(timeoutMs);
}

// Reads what the program prints until its listening line (or its end, or the
// time-out); the port is taken from that line.
bool SimulatorProcess::ReadListeningLine(DWORD timeoutMs) {
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    size_t found = output_.find(kListening);
    if (found != std::string::npos && output_.find('\n', found) != std::string::npos) {
      port_ = std::atoi(output_.c_str() + found + std::strlen(kListening));
      return port_ > 0;
    }
    int read = ReadAvailable(outputPipe_, &output_);
    if (read < 0) return false;  // it ended
    if (read == 0) {
      if (GetTickCount64() > deadline) return false;
      Sleep(10);
    }
  }
}

bool SimulatorProcess::ReadLine(const std::string& prefix, std::string* rest, DWORD timeoutMs) {
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    size_t end;
    while ((end = output_.find('\n', readTo_)) != std::string::npos) {
      std::string line = output_.substr(readTo_, end - readTo_);
      readTo_ = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.compare(0, prefix.size(), prefix) != 0) continue;
      *rest = line.substr(prefix.size());
      return true;
    }
    int read = ReadAvailable(outputPipe_, &output_);
    if (read < 0) return false;
    if (read == 0) {
      if (GetTickCount64() > deadline) return false;
      Sleep(5);
    }
  }
}

bool SimulatorProcess::Send(const std::string& line) {
  if (!input_) return false;
  std::string bytes = line + "\n";
  DWORD written = 0;
  bool sent = WriteFile(input_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
  SecureZeroMemory(&bytes[0], bytes.size());  // the first line may be a password
  return sent;
}

int SimulatorProcess::Finish(DWORD timeoutMs) {
  if (input_) CloseHandle(input_);
  input_ = nullptr;
  int code = -1;
  if (process_.hProcess) {
    if (WaitForSingleObject(process_.hProcess, timeoutMs) == WAIT_OBJECT_0) {
      DWORD exitCode = 0;
      GetExitCodeProcess(process_.hProcess, &exitCode);
      code = static_cast<int>(exitCode);
    } else {
      TerminateProcess(process_.hProcess, 99);
      WaitForSingleObject(process_.hProcess, timeoutMs);
    }
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
    process_ = PROCESS_INFORMATION{};
  }
  if (outputPipe_) CloseHandle(outputPipe_);
  outputPipe_ = nullptr;
  return code;
}

ProgramRun RunProgram(const std::string& commandLine, const std::string& input, DWORD timeoutMs) {
  ProgramRun run;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE inRead, inWrite, outRead, outWrite;
  if (!CreatePipe(&inRead, &inWrite, &inherit, 0)) return run;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) {
    CloseHandle(inRead);
    CloseHandle(inWrite);
    return run;
  }
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead;
  startup.hStdOutput = outWrite;
  startup.hStdError = outWrite;
  PROCESS_INFORMATION process{};
  std::string line = commandLine;
  bool started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  CloseHandle(inRead);
  CloseHandle(outWrite);
  if (started) {
    DWORD written = 0;
    WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  }
  CloseHandle(inWrite);
  if (!started) {
    CloseHandle(outRead);
    return run;
  }
  // Reads until the program has ended and its output is drained, or the time is up.
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  bool ended = false;
  for (;;) {
    int read = ReadAvailable(outRead, &run.output);
    if (read < 0) break;
    if (read > 0) continue;
    if (ended) break;
    ended = WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0;
    if (!ended && GetTickCount64() > deadline) break;
  }
  CloseHandle(outRead);
  if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    run.exitCode = static_cast<int>(code);
  } else {
    TerminateProcess(process.hProcess, 99);
    WaitForSingleObject(process.hProcess, 5000);
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return run;
}
