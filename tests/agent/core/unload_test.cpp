// A console that loads admagent.dll, connects a server and unloads the library
// with FreeLibrary while the Server Agent goes on sending: the library's threads
// must neither use what was deleted nor run in code that was unmapped. This
// program does not link admagent, so that FreeLibrary is its last reference.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "simulator.h"
#include "vdrlreg/vdrlreg.h"

namespace {

using ConnectFunction = int (*)(const char* name, int* status, int mode);
using DisconnectFunction = int (*)(const char* name, int* status);

const char kServer[] = "unload_srv";

template <class Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

TEST(UnloadTest, TheLibraryUnloadedWhileConnectedStaysSafeAndLoadsAgain) {
  agentsim::Simulator sim;
  ASSERT_TRUE(sim.Start());
  HostsEntry entry{};
  lstrcpynA(entry.serverName, kServer, sizeof entry.serverName);
  lstrcpynA(entry.host, "127.0.0.1", sizeof entry.host);
  lstrcpynA(entry.service, std::to_string(sim.Port()).c_str(), sizeof entry.service);
  ASSERT_EQ(0, VdrlRegSqlHostsAdd(nullptr, &entry));

  HMODULE agent = LoadLibraryA("admagent.dll");
  ASSERT_NE(nullptr, agent);
  auto connect = Export<ConnectFunction>(agent, "cfConnectToServer");
  ASSERT_NE(nullptr, connect);
  int status = -1;
  ASSERT_EQ(0, connect(kServer, &status, 1)) << status;
  ASSERT_TRUE(sim.WaitForSessions(1, 10000));
  sim.StartHeartbeats(kServer, 1);
  EXPECT_TRUE(FreeLibrary(agent));

  // The update threads go on receiving and dispatching what the Server Agent sends.
  for (int i = 0; i < 20; ++i) {
    sim.Push(1004, kServer, std::string(8, '\0'));
    Sleep(50);
  }

  HMODULE again = LoadLibraryA("admagent.dll");
  ASSERT_NE(nullptr, again);
  connect = Export<ConnectFunction>(again, "cfConnectToServer");
  auto disconnect = Export<DisconnectFunction>(again, "cfDisconnectFromServer");
  ASSERT_NE(nullptr, connect);
  ASSERT_NE(nullptr, disconnect);
  // Connected still, and as usable as before.
  EXPECT_EQ(0, connect(kServer, &status, 1)) << status;
  EXPECT_EQ(0, disconnect(kServer, &status)) << status;
  EXPECT_EQ(0, disconnect(kServer, &status)) << status;
  EXPECT_EQ(-1, disconnect(kServer, &status));
  EXPECT_EQ(7025, status);
  FreeLibrary(again);
  sim.Stop();
  VdrlRegSqlHostsRemove(nullptr, kServer);
}

}  // namespace
