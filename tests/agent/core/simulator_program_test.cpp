// agentsim.exe as a separate process, the way a console is tried against it:
// the program prints its port, a connection made through the host directory
// carries requests to it, and closing its input ends it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "agent/core/process_objects.h"
#include "agent/core/transport.h"
#include "agent/core/wire.h"
#include "child_process.h"
#include "vdrlreg/vdrlreg.h"

namespace {

class SimulatorProgram {
 public:
  bool Start(const std::string& options) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE childIn = nullptr;
    HANDLE childOut = nullptr;
    if (!CreatePipe(&childIn, &input_, &inherit, 0) || !CreatePipe(&output_, &childOut, &inherit, 0)) return false;
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = childOut;
    std::string line = "\"" + BuildFolderPath("agentsim.exe") + "\" " + options;
    bool started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process_);
    CloseHandle(childIn);
    CloseHandle(childOut);
    return started;
  }
  // The first line the program printed.
  std::string FirstLine() {
    std::string line;
    char c;
    DWORD read = 0;
    while (ReadFile(output_, &c, 1, &read, nullptr) && read == 1 && c != '\n') line += c;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  // Closes its input and waits for it to end; its exit code.
  DWORD Finish() {
    CloseHandle(input_);
    input_ = nullptr;
    DWORD code = 99;
    if (WaitForSingleObject(process_.hProcess, 20000) == WAIT_OBJECT_0) GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }
  ~SimulatorProgram() {
    if (input_) CloseHandle(input_);
    if (output_) CloseHandle(output_);
    if (process_.hProcess) {
      if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 98);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
  }

 private:
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
  PROCESS_INFORMATION process_{};
};

TEST(SimulatorProgramRun, CarriesRequestsOfAConnectionMadeThroughTheDirectory) {
  SimulatorProgram program;
  ASSERT_TRUE(program.Start("--segment 4"));
  std::string line = program.FirstLine();
  const std::string prefix = "agentsim: listening on 127.0.0.1:";
  ASSERT_EQ(0u, line.find(prefix)) << line;
  std::string port = line.substr(prefix.size());

  HostsEntry entry{};
  lstrcpynA(entry.serverName, "program_srv", sizeof entry.serverName);
  lstrcpynA(entry.host, "localhost", sizeof entry.host);
  lstrcpynA(entry.service, port.c_str(), sizeof entry.service);
  ASSERT_EQ(0, VdrlRegSqlHostsAdd(nullptr, &entry));
  {
    ServerConnection connection("program_srv");
    int status = 0;
    ASSERT_EQ(0, connection.Connect(&status)) << status;
    std::string announced = std::to_string(TheListener()->GetPort());
    ASSERT_EQ(0, connection.SendBuffer(connection.requestSocket, announced.data(), static_cast<int>(announced.size()),
                                       &status));
    connection.updateSocket = TheListener()->Accept(&status, 10000);
    ASSERT_NE(INVALID_SOCKET, connection.updateSocket) << status;
    char* reply = nullptr;
    int length = 0;
    EXPECT_EQ(0, connection.Transact(1124, "hello", 5, &reply, &length, &status));
    ASSERT_NE(nullptr, reply);
    EXPECT_EQ(kHeaderSize + kStatusSize + 5, length);
    EXPECT_EQ("hello", std::string(reply + kHeaderSize + kStatusSize, 5));
    EXPECT_EQ(1124, ReadHeader(reply).code);
    delete[] reply;
    connection.Close();
  }
  VdrlRegSqlHostsRemove(nullptr, "program_srv");
  EXPECT_EQ(0u, program.Finish());
}

}  // namespace
