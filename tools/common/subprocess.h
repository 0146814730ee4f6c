// Programs of the build run as child processes: any program with pipes on
// its standard input and output, agentsim.exe the way a console is tried
// against a Server Agent in another process, and any program run to its end
// with its output collected.
#pragma once
#include <windows.h>

#include <string>

// A program run as a child process, its standard input and output (and its
// standard error, unless it is given this process's own) through pipes. It
// inherits its pipe ends and its standard error and no other handle: not this
// process's sockets, not the pipes of other children.
class ChildProcess {
 public:
  ChildProcess() = default;
  // Finish().
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts the command line; with errorToCaller its standard error is this
  // process's own. False when it did not start.
  bool Start(const std::string& commandLine, bool errorToCaller = false);
  // Writes the bytes to its input.
  bool Write(const std::string& bytes);
  // Closes its input: the program reads its end.
  void CloseInput();
  // Appends what it has printed, waiting up to timeoutMs (INFINITE: as long
  // as it takes) for something to come: the bytes read, 0 when nothing came
  // in time, -1 once its output has ended.
  int Read(std::string* into, DWORD timeoutMs);
  // The next line of its output, without the line end; false once its output
  // has ended. Lines and Read do not share what they have read.
  bool ReadLine(std::string* line);
  // True when it has ended within timeoutMs.
  bool WaitForEnd(DWORD timeoutMs);
  // Closes its input and waits up to timeoutMs for it to end: its exit code,
  // or -1 when it had to be ended.
  int Finish(DWORD timeoutMs = 30000);

 private:
  HANDLE input_ = nullptr;   // our end of its standard input
  HANDLE output_ = nullptr;  // our end of its standard output (and error)
  PROCESS_INFORMATION process_{};
  std::string lines_;  // read by ReadLine, not yet handed out
};

// agentsim.exe started with its arguments (and, for --user, the password as
// the first line of its input), its port read from the line it prints, script
// lines sent to its input, ended by closing the input. Its error output is the
// caller's.
class SimulatorProcess {
 public:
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
  // Waits for the next line it prints that begins with prefix (lines before it
  // are passed over) and gives the rest of that line; false when none came
  // within timeoutMs or the program ended.
  bool ReadLine(const std::string& prefix, std::string* rest, DWORD timeoutMs);
  // Closes its input and waits for it to end: its exit code, or -1 when it had
  // to be ended after timeoutMs.
  int Finish(DWORD timeoutMs = 30000) { return child_.Finish(timeoutMs); }

 private:
  bool ReadListeningLine(DWORD timeoutMs);

  ChildProcess child_;
  int port_ = 0;
  std::string output_;
  size_t readTo_ = 0;  // output_ up to here has been read as lines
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
