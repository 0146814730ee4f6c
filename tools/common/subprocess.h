// Programs of the build run as child processes: agentsim.exe the way a console
// is tried against a Server Agent in another process, and any program run to
// its end with its output collected.
#pragma once
#include <windows.h>

#include <string>

// agentsim.exe started with its arguments (and, for --user, the password as
// the first line of its input), its port read from the line it prints, script
// lines sent to its input, ended by closing the input. Its error output is the
// caller's.
class SimulatorProcess {
 public:
  SimulatorProcess() = default;
  ~SimulatorProcess();
  SimulatorProcess(const SimulatorProcess&) = delete;
  SimulatorProcess& operator=(const SimulatorProcess&) = delete;

  // Starts the program (agentsim.exe beside this one unless a path is given)
  // with the arguments and sends firstLine (when not empty) as the first line
  // of its input. False when it did not start or did not say it listens within
  // timeoutMs; Output() then holds what it printed.
  bool Start(const std::string& arguments, const std::string& firstLine = std::string(), DWORD timeoutMs = 30000,
             const std::string& program = std::string());
  int Port() const { return port_; }
  const std::string& Output() const { return output_; }
  // Sends one line to its input (a script line it runs at once).
  bool Send(const std::string& line);
  // Closes its input and waits for it to end: its exit code, or -1 when it had
  // to be ended after timeoutMs.
  int Finish(DWORD timeoutMs = 30000);

 private:
  bool ReadListeningLine(DWORD timeoutMs);

  HANDLE input_ = nullptr;
  HANDLE outputPipe_ = nullptr;
  PROCESS_INFORMATION process_{};
  int port_ = 0;
  std::string output_;
};

// The full path of a program in the folder of the running one.
std::string ProgramBesideThisOne(const char* program);

struct ProgramRun {
  int exitCode = -1;   // -1: it did not start, or was ended after the time-out
  std::string output;  // standard output and standard error, as they came
};

// Runs a command line to its end with input on its standard input.
ProgramRun RunProgram(const std::string& commandLine, const std::string& input = std::string(),
                      DWORD timeoutMs = 60000);
