// agentsim.exe as a separate process, the way a console is tried against it:
// the program prints its port, a connection made through the host directory
// carries requests to it, and closing its input ends it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "agent/core/process_objects.h"
#include "agent/core/transport.h"
#include "agent/core/wire.h"
#include "subprocess.h"
#include "vdrlreg/vdrlreg.h"

namespace {

TEST(SimulatorProgramRun, CarriesRequestsOfAConnectionMadeThroughTheDirectory) {
  SimulatorProcess program;
  ASSERT_TRUE(program.Start("--echo --segment 4")) << program.Output();
  ASSERT_EQ(0u, program.Output().find("agentsim: listening on 127.0.0.1:")) << program.Output();
  std::string port = std::to_string(program.Port());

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
  EXPECT_EQ(0, program.Finish());
}

}  // namespace
