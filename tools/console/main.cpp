// console.exe: the demo console. It starts a Server Agent simulator, names it in
// the host directory, saves a login for it, connects to it silently through
// admagent, prints what the connection learned about the server, disconnects
// and exits. Exit code 0 when every step worked.
#include <cstdio>

#include "agent/admagent.h"
#include "demo_server.h"

namespace {

const char kServerName[] = "demo_srv";
const char kUser[] = "dbadmin";
const int kSilent = 2;

void Row(const char* label, const char* value) { printf("    %-26s %s\n", label, value); }

// Prints what cfConnectToServer and the Server Agent said about the server; false
// when a call fails.
bool ShowServer(const char* name) {
  CString version, dbms, type, user;
  int opSys = 0;
  int isVersion2 = 0;
  int status = 0;
  if (cfGetServerVersionString(name, &version) != 0 || cfGetDBMSVersion(name, &dbms) != 0 ||
      cfGetServerType(name, &type) != 0 || cfGetServerOpSys(name, &opSys) != 0 ||
      cfGetAuthenticatedUserName(name, &user) != 0 || cfGetServerVersion(name, &isVersion2, &status) != 0) {
    printf("  reading the server's details failed\n");
    return false;
  }
  char* machine = nullptr;
  if (cfServerMachineName(name, &machine, &status) != 0) {
    printf("  asking for the machine name failed (status %d)\n", status);
    return false;
  }
  CString os;
  os.Format("%d", opSys);
  Row("Server Agent version:", version);
  Row("protocol:", isVersion2 ? "version 2 (handshake made)" : "version 1");
  Row("Database server version:", dbms);
  Row("Server type:", type);
  Row("Operating system code:", os);
  Row("Machine name:", machine);
  Row("Logged in as:", user);
  delete[] machine;  // admagent's buffer: the caller frees it with delete[]
  return true;
}

}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  printf("Demo console of the administration client agent\n\n");
  DemoServer server(kServerName, kUser);
  if (!server.Start()) return 1;
  printf("Server Agent simulator listening on 127.0.0.1:%d\n", server.Port());
  printf("  host directory: server \"%s\" at host %s, service %d\n", server.Name().c_str(), server.Host().c_str(),
         server.Port());
  printf("  saved login for host %s: user \"%s\", password saved encrypted\n\n", server.Host().c_str(),
         server.User().c_str());

  printf("Connecting to %s silently (saved login) ...\n", kServerName);
  int status = 0;
  if (cfConnectToServer(kServerName, &status, kSilent) != 0) {
    printf("  the connection failed: status %d (see client.log)\n", status);
    return 1;
  }
  printf("  connected.\n");
  bool shown = ShowServer(kServerName);

  printf("\nDisconnecting from %s ...\n", kServerName);
  if (cfDisconnectFromServer(kServerName, &status) != 0) {
    printf("  the disconnection failed: status %d\n", status);
    return 1;
  }
  printf("  disconnected.\n\nDemo finished.\n");
  return shown ? 0 : 1;
}
