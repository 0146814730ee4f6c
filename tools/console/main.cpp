// console.exe: the demo console. It starts the Server Agent simulator
// (agentsim.exe, in a process of its own, with the script demo.script), names it
// in the host directory, saves a login for it, connects to it silently through
// admagent, prints what the connection learned about the server, disconnects;
// connects again as a console that has the monitoring services, subscribes to
// them and shows their notifications while the server changes, uses their calls
// and disconnects; lists drives and databases, asks for the reports and makes the
// configuration adjustments; connects as a console of spaces and drives and
// changes spaces and storages while it watches them; connects as a console with
// the backup service, runs a backup, reads the history and settings and copies
// the critical files; then connects again, shows the Server Agent's heartbeats
// and the announcement of its going away, and exits. It acts on the server only
// through admagent; the server changes by its script. Exit code 0 when every
// step worked, 1 when one failed, 2 for a command line it does not take.
#include <cstdio>
#include <cstring>

#include "agent/admagent.h"
#include "backup_demo.h"
#include "demo_server.h"
#include "lost_server_window.h"
#include "reports_demo.h"
#include "services_demo.h"
#include "storage_demo.h"

namespace {

const char kServerName[] = "demo_srv";
const char kUser[] = "dbadmin";
const char kScript[] = "demo.script";
const char kUsage[] =
    "usage: console [--help]\n"
    "The demo console: starts agentsim.exe (beside it) with demo.script and shows\n"
    "what a console does with admagent. It takes no other arguments.\n";
const int kSilent = 2;
const int kMonitoringConsole = 1;  // a client type whose servers get every monitoring service
const int kAdministrationConsole = 4;  // a client type whose servers get spaces, drives and backups
const DWORD kHeartbeatWatchMs = 3500;

void Row(const char* label, const char* value) { printf("    %-26s %s\n", label, value); }

// Asks the Server Agent for its machine's name; false (with a line saying so)
// when the request fails.
bool AskMachineName(const char* name, CString* machine) {
  char* buffer = nullptr;
  int status = 0;
  if (cfServerMachineName(name, &buffer, &status) != 0) {
    printf("  asking for the machine name failed (status %d)\n", status);
    return false;
  }
  *machine = buffer;
  delete[] buffer;  // admagent's buffer: the caller frees it with delete[]
  return true;
}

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
  CString machine;
  if (!AskMachineName(name, &machine)) return false;
  CString os;
  os.Format("%d", opSys);
  Row("Server Agent version:", version);
  Row("protocol:", isVersion2 ? "version 2 (handshake made)" : "version 1");
  Row("Database server version:", dbms);
  Row("Server type:", type);
  Row("Operating system code:", os);
  Row("Machine name:", machine);
  Row("Logged in as:", user);
  return true;
}

bool Connect(const char* name) {
  printf("Connecting to %s silently (saved login) ...\n", name);
  int status = 0;
  if (cfConnectToServer(name, &status, kSilent) != 0) {
    printf("  the connection failed: status %d (see client.log)\n", status);
    return false;
  }
  printf("  connected.\n");
  return true;
}

bool Disconnect(const char* name) {
  printf("Disconnecting from %s ...\n", name);
  int status = 0;
  if (cfDisconnectFromServer(name, &status) != 0) {
    printf("  the disconnection failed: status %d\n", status);
    return false;
  }
  printf("  disconnected.\n\n");
  return true;
}

// Connects as a console of that client type and runs one part of the demo.
template <class Demo>
bool ShowPart(DemoServer& server, const char* title, int clientType, Demo& demo) {
  printf("%s\n", title);
  cfSetClientType(clientType);
  if (!Connect(server.Name().c_str())) return false;
  bool worked = demo.Run();
  printf("\n");
  return Disconnect(server.Name().c_str()) && worked;
}

// Prints each heartbeat the agent hears within the watch time (cfGetHeartbeat
// gives the announced interval and the time since the last one); false when
// none came.
bool WatchHeartbeats(const char* name) {
  printf("  watching heartbeats for %.1f s:\n", kHeartbeatWatchMs / 1000.0);
  int heard = 0;
  int lastSince = -1;
  ULONGLONG start = GetTickCount64();
  while (GetTickCount64() - start < kHeartbeatWatchMs) {
    int interval = 0;
    int since = 0;
    int status = 0;
    if (cfGetHeartbeat(name, &interval, &since, &status) != 0) break;
    if (interval != 0 && (lastSince < 0 || since < lastSince)) {
      ++heard;
      printf("    %5.1f s  heartbeat: the Server Agent will report every %d s\n",
             (GetTickCount64() - start) / 1000.0, interval);
    }
    lastSince = interval != 0 ? since : -1;
    Sleep(50);
  }
  printf("  %d heartbeats heard\n", heard);
  return heard > 0;
}

// The Server Agent announces that it is going away (its script says when); the
// agent disconnects the server and tells the console's window.
bool ShowGoingAway(LostServerWindow& window) {
  printf("  waiting for the Server Agent to announce that it is going away (message 2003) ...\n");
  std::string lost;
  if (!window.WaitForLostServer(&lost, 10000)) {
    printf("  no lost-server notification came\n");
    return false;
  }
  CString type;
  bool gone = cfGetServerType(lost.c_str(), &type) != 0;
  printf("  the console's window got message 1145 for server \"%s\"; %s\n", lost.c_str(),
         gone ? "the server is no longer connected." : "but the server is still connected!");
  return gone;
}

// Prints the Server Agent's machine name (a request to it); false when it fails.
bool ShowMachine(const char* name) {
  CString machine;
  if (!AskMachineName(name, &machine)) return false;
  printf("  the Server Agent runs on %s\n", static_cast<const char*>(machine));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
    printf("%s", kUsage);
    return 0;
  }
  if (argc > 1) {
    fprintf(stderr, "console: it takes no arguments but --help\n%s", kUsage);
    return 2;
  }
  setvbuf(stdout, nullptr, _IONBF, 0);
  printf("Demo console of the administration client agent\n\n");
  DemoServer server(kServerName, kUser);
  if (!server.Start(kScript)) return 1;
  printf("Server Agent simulator (agentsim.exe) listening on 127.0.0.1:%d\n", server.Port());
  printf("  host directory: server \"%s\" at host %s, service %d\n", server.Name().c_str(), server.Host().c_str(),
         server.Port());
  printf("  saved login for host %s: user \"%s\", password saved encrypted\n\n", server.Host().c_str(),
         server.User().c_str());

  if (!Connect(kServerName)) return 1;
  bool shown = ShowServer(kServerName);

  printf("\n");
  if (!Disconnect(kServerName)) return 1;
  ServicesDemo demo(kServerName);
  bool monitored = ShowPart(server, "The monitoring services", kMonitoringConsole, demo);

  printf("Drives, databases and reports\n");
  ReportsDemo reports(kServerName);
  bool reported = reports.Run();
  printf("\n");
  StorageDemo storage(kServerName);
  bool stored = ShowPart(server, "Spaces, storages and mirroring", kAdministrationConsole, storage);
  BackupDemo backups(kServerName);
  bool backedUp = ShowPart(server, "Backup and restore", kAdministrationConsole, backups);

  printf("The update channel\n");
  LostServerWindow window;
  if (!window.Created()) {
    printf("  the console's window cannot be made\n");
    return 1;
  }
  if (!Connect(kServerName)) return 1;
  bool heard = ShowMachine(kServerName) && WatchHeartbeats(kServerName);
  bool announced = ShowGoingAway(window);

  printf("\nDemo finished.\n");
  return shown && monitored && reported && stored && backedUp && heard && announced ? 0 : 1;
}
