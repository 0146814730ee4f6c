/*
 * Runs child processes over anonymous pipes and reads their output by polling, so that a wait can
 * have a time limit. ChildProcess owns the pipe ends and the process handles: Start fills them,
 * Finish releases them, and the destructor calls Finish. SimulatorProcess adds a buffer of
 * everything printed, which is searched first for the listening line and then line by line from
 * readTo_. RunProgram drives a ChildProcess through a whole run, sending the input, closing it and
 * collecting output until the end or the time limit.
 */
#include "subprocess.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char kListening[] = "agentsim: listening on 127.0.0.1:";

// An inheritable copy of one of this process's standard handles.
HANDLE InheritableCopy(DWORD which) {
  HANDLE copy = nullptr;
  HANDLE own = GetStdHandle(which);
  // A process may have no such standard handle; the result is then null, and Start falls back to
  // the output pipe.
  if (own && own != INVALID_HANDLE_VALUE)
    DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS);
  return copy;
}

// Creates the process with the standard handles of startup, letting it inherit
// those and nothing else. It gets no console window: its output is the pipes,
// and a windowed program that starts it has no console it could share.
bool CreateWithOnlyItsHandles(std::string commandLine, STARTUPINFOA startup, PROCESS_INFORMATION* process) {
  HANDLE inherited[3] = {startup.hStdInput, startup.hStdOutput, startup.hStdError};
  // When standard error shares the output pipe, the third entry repeats the second, so only two
  // are listed.
  const DWORD count = startup.hStdError == startup.hStdOutput ? 2 : 3;
  SIZE_T size = 0;
  // This first call is expected to fail; it only reports how many bytes the list needs.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attributes(size);
  STARTUPINFOEXA extended{};
  extended.StartupInfo = startup;
  extended.StartupInfo.cb = sizeof extended;
  extended.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  if (!InitializeProcThreadAttributeList(extended.lpAttributeList, 1, 0, &size)) return false;
  // The list narrows inheritance but does not switch it on: CreateProcessA still needs TRUE, and
  // each listed handle must itself be inheritable.
  const bool started =
      UpdateProcThreadAttribute(extended.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                count * sizeof(HANDLE), nullptr, nullptr) &&
      CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW,
                     nullptr, nullptr, &extended.StartupInfo, process);
  DeleteProcThreadAttributeList(extended.lpAttributeList);
  return started;
}

}  // namespace

std::string ProgramBesideThisOne(const char* program) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  // With no separator in the path, npos + 1 is 0 and the bare program name is returned.
  return folder.substr(0, folder.find_last_of("\\/") + 1) + program;
}

ChildProcess::~ChildProcess() { Finish(); }

bool ChildProcess::Start(const std::string& commandLine, bool errorToCaller) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE childIn = nullptr;
  HANDLE childOut = nullptr;
  if (!CreatePipe(&childIn, &input_, &inherit, 0)) return false;
  if (!CreatePipe(&output_, &childOut, &inherit, 0)) {
    CloseHandle(childIn);
    return false;
  }
  // CreatePipe made both ends inheritable. Our ends must not reach a child: a stray copy of the
  // input's write end would keep the program from ever seeing the end of its input.
  SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
  HANDLE childErr = errorToCaller ? InheritableCopy(STD_ERROR_HANDLE) : nullptr;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childIn;
  startup.hStdOutput = childOut;
  startup.hStdError = childErr ? childErr : childOut;
  const bool started = CreateWithOnlyItsHandles(commandLine, startup, &process_);
  // The child has its own copies now. If ours of the output's write end stayed open, the pipe
  // would never break and Read could not report the end.
  CloseHandle(childIn);
  CloseHandle(childOut);
  if (childErr) CloseHandle(childErr);
  if (!started) process_ = PROCESS_INFORMATION{};
  return started;
}

bool ChildProcess::Write(const std::string& bytes) {
  DWORD written = 0;
  return input_ && WriteFile(input_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

void ChildProcess::CloseInput() {
  if (input_) CloseHandle(input_);
  input_ = nullptr;
}

int ChildProcess::Read(std::string* into, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    DWORD available = 0;
    // Peeking does not block, unlike ReadFile on an empty pipe. It fails once the write ends are
    // closed and the pipe is empty, so remaining output is still delivered before -1.
    if (!output_ || !PeekNamedPipe(output_, nullptr, 0, nullptr, &available, nullptr)) return -1;
    if (available > 0) {
      char buffer[4096];
      DWORD read = 0;
      // Takes at most one buffer per call: with 10000 bytes waiting, 4096 are returned now and the
      // rest by later calls.
      if (!ReadFile(output_, buffer, available < sizeof buffer ? available : sizeof buffer, &read, nullptr)) return -1;
      into->append(buffer, read);
      return static_cast<int>(read);
    }
    // Checked after the peek, so a time-out of 0 still picks up what is already there.
    if (timeoutMs != INFINITE && GetTickCount64() >= deadline) return 0;
    Sleep(10);
  }
}

bool ChildProcess::ReadLine(std::string* line) {
  for (;;) {
    const size_t end = lines_.find('\n');
    if (end != std::string::npos) {
      *line = lines_.substr(0, end);
      if (!line->empty() && line->back() == '\r') line->pop_back();
      lines_.erase(0, end + 1);
      return true;
    }
    if (Read(&lines_, INFINITE) < 0) return false;
  }
}

bool ChildProcess::WaitForEnd(DWORD timeoutMs) {
  return process_.hProcess && WaitForSingleObject(process_.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

int ChildProcess::Finish(DWORD timeoutMs) {
  CloseInput();
  int code = -1;
  if (process_.hProcess) {
    if (WaitForEnd(timeoutMs)) {
      DWORD exitCode = 0;
      GetExitCodeProcess(process_.hProcess, &exitCode);
      code = static_cast<int>(exitCode);
    } else {
      // The 99 is only what the system records; code stays -1 for the caller. The wait lets the
      // termination complete before the handles are closed.
      TerminateProcess(process_.hProcess, 99);
      WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
    // Clearing the handles makes a second Finish, such as the destructor's, do nothing and return
    // -1.
    process_ = PROCESS_INFORMATION{};
  }
  if (output_) CloseHandle(output_);
  output_ = nullptr;
  return code;
}

bool SimulatorProcess::Start(const std::string& arguments, const std::string& firstLine, DWORD timeoutMs,
                             const std::string& program) {
  const std::string path = program.empty() ? ProgramBesideThisOne("agentsim.exe") : program;
  // The quotes keep a path with spaces together as one program name.
  if (!child_.Start("\"" + path + "\" " + arguments, true)) return false;
  if (!firstLine.empty() && !Send(firstLine)) return false;
  return ReadListeningLine(timeoutMs);
}

// Reads what the program prints until its listening line (or its end, or the
// time-out); the port is taken from that line.
bool SimulatorProcess::ReadListeningLine(DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    size_t found = output_.find(kListening);
    // Waits for the line end too, since output may arrive in pieces: after "50" alone, with "123"
    // still to come, the port would be read as 50.
    if (found != std::string::npos && output_.find('\n', found) != std::string::npos) {
      port_ = std::atoi(output_.c_str() + found + std::strlen(kListening));
      return port_ > 0;
    }
    const ULONGLONG now = GetTickCount64();
    // Returning here also keeps deadline - now from wrapping below zero.
    if (now > deadline) return false;
    if (child_.Read(&output_, static_cast<DWORD>(deadline - now)) < 0) return false;  // it ended
  }
}

bool SimulatorProcess::ReadLine(const std::string& prefix, std::string* rest, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    size_t end;
    while ((end = output_.find('\n', readTo_)) != std::string::npos) {
      std::string line = output_.substr(readTo_, end - readTo_);
      // Moved on even when the prefix does not match, so a line passed over is not found by a
      // later call with another prefix. An unfinished line stays in output_ until its end arrives.
      readTo_ = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.compare(0, prefix.size(), prefix) != 0) continue;
      *rest = line.substr(prefix.size());
      return true;
    }
    const ULONGLONG now = GetTickCount64();
    if (now > deadline) return false;
    if (child_.Read(&output_, static_cast<DWORD>(deadline - now)) < 0) return false;  // it ended
  }
}

bool SimulatorProcess::Send(const std::string& line) {
  std::string bytes = line + "\n";
  const bool sent = child_.Write(bytes);
  // Only this copy is wiped; the caller's line is untouched. The added line end means there is
  // always a first byte.
  SecureZeroMemory(&bytes[0], bytes.size());  // the first line may be a password
  return sent;
}

ProgramRun RunProgram(const std::string& commandLine, const std::string& input, DWORD timeoutMs) {
  ProgramRun run;
  ChildProcess child;
  if (!child.Start(commandLine)) return run;
  child.Write(input);
  child.CloseInput();
  // Reads until the program has ended and its output is drained, or the time is up.
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  bool ended = false;
  for (;;) {
    const int read = child.Read(&run.output, 0);
    if (read < 0) break;
    if (read > 0) continue;
    // The program may print between an empty read and its end, so after the end is seen the loop
    // reads again and stops only when nothing more comes.
    if (ended) break;
    ended = child.WaitForEnd(10);
    if (!ended && GetTickCount64() > deadline) break;
  }
  // With no time left to wait, a program still running at the time limit is terminated here and
  // reported as -1.
  run.exitCode = child.Finish(0);
  return run;
}
