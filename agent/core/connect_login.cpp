// Logging a connected server in: the saved login first, then (interactive mode)
// the login dialog; and the login message itself.
#include <windows.h>
#include <lmcons.h>

#include <cstring>

#include "agent/core/client_agent.h"
#include "agent/core/client_log.h"
#include "agent/core/connect.h"
#include "agent/core/directory.h"
#include "agent/core/process_objects.h"
#include "agent/core/status_codes.h"
#include "agent/core/transport.h"
#include "agent/core/wire.h"
#include "agent/login/login_dialog.h"
#include "agent/res/admagent_ids.h"
#include "vdrlreg/vdrlreg.h"

namespace {

const int kLoginCode = 2005;
const int kLoginPayloadSize = kNameWidth + VDRLREG_ENP_SIZE + 1;
const int32_t kHandshakeOffered = 9999;

// Zeroes a block that held a password when it goes.
template <class T>
class Wiped {
 public:
  Wiped() : value() {}
  ~Wiped() { SecureZeroMemory(&value, sizeof value); }
  Wiped(const Wiped&) = delete;
  Wiped& operator=(const Wiped&) = delete;
  T value;
};

// The host of the server's Server Agent, from the host directory.
bool AgentHost(const char* name, char* host, int size) {
  int bytes = 0;
  int count = 0;
  HostsEntry entry;
  if (VdrlRegSqlHostsEnum(DirectoryMachine(), VDRLREG_FORMAT, nullptr, &bytes, &count) != 0 ||
      LookUpServer(name, &entry) != 0)
    return false;
  ReadField(host, size, entry.host, sizeof entry.host);
  return true;
}

bool IsWindows95Family() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool WindowsUserName(char* user, DWORD size) {
  DWORD length = size;
  return GetUserNameA(user, &length) != 0;
}

// On the Windows 95 family without user profiles, whoever sits at the machine
// could use another user's saved login: it is then kept only for the user who
// is logged on to Windows.
bool SetAsideForAnotherUser(NetrcEntry& entry) {
  if (!IsWindows95Family()) return false;
  CString keyName;
  CString valueName;
  keyName.LoadString(IDS_LOGON_KEY);
  valueName.LoadString(IDS_USER_PROFILES_VALUE);
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  bool profiles = RegQueryValueExA(key, valueName, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  char user[UNLEN + 1] = "";
  if (profiles || !WindowsUserName(user, sizeof user) || strcmp(user, entry.user) == 0) return false;
  SecureZeroMemory(entry.password, sizeof entry.password);
  return true;
}

bool NeverSilent(const NetrcEntry& entry) { return entry.flag[0] == 'y' || entry.flag[0] == 'Y'; }

// The user the dialog offers when nothing is saved: the last dialog login of
// this process, else the Windows user.
void FillDefaultUser(NetrcEntry& entry, const ClientAgent& agent) {
  if (agent.lastUserName[0] != '\0') {
    CopyField(entry.user, agent.lastUserName, sizeof entry.user);
    CopyField(entry.password, agent.lastPassword, sizeof entry.password);
    return;
  }
  char user[UNLEN + 1] = "";
  if (WindowsUserName(user, sizeof user))
    CopyField(entry.user, user, sizeof entry.user);
  else
    LogMessage(IDS_NO_USER_NAME);
}

}  // namespace

int Login(const char* name, ServerConnection* connection, int* status, int mode) {
  ClientAgent* agent = TheAgent();
  Wiped<NetrcEntry> saved;
  NetrcEntry& entry = saved.value;
  if (!agent || !AgentHost(name, entry.host, sizeof entry.host)) {
    FailWith(status, kStatusLoginHostNotInDirectory, IDS_ENUM_DBSERVERS_FAILED);
    return -1;
  }
  bool found = VdrlRegNetrc(VDRLREG_NETRC_READ, &entry) == 0;
  bool attempted = false;
  if (found && !SetAsideForAnotherUser(entry) && !NeverSilent(entry)) {
    attempted = true;
    if (Authenticate(name, entry.user, entry.password, status) == 0) return 0;
    // A login that failed on the wire leaves a connection that no login in
    // the dialog could use: the set-up fails with that status.
    if (connection && connection->OutOfStep()) return -1;
  }
  if (!attempted && entry.user[0] == '\0') FillDefaultUser(entry, *agent);
  if (mode == kConnectInteractive) return RunLoginDialog(name, entry, status);
  // A refused attempt keeps the Server Agent's status; without one, say why.
  if (!attempted) FailWith(status, kStatusNoSilentLogin, IDS_NO_SILENT_LOGIN);
  return -1;
}

int Authenticate(const char* name, const char* user, const char* password, int* status) {
  ClientAgent* agent = TheAgent();
  if (!agent) return -1;
  CSingleLock guard(agent->servers.Mutex());
  DBServer* server = agent->servers.Find(name);
  if (!server || !server->connection) {
    FailWith(status, kStatusNoSuchServer, IDS_NO_DBSERVER);
    return -1;
  }
  // The name goes on the wire cut to its field; the encoding must use the same.
  char userName[kNameWidth];
  CopyField(userName, user, sizeof userName);
  Wiped<char[kLoginPayloadSize]> payload;
  CopyField(payload.value, userName, kNameWidth);
  char* encoded = payload.value + kNameWidth;
  EnP(encoded, password ? password : "", userName, VDRLREG_ENP_BEGIN);
  EnP(encoded, password ? password : "", userName, VDRLREG_ENP_FINISH);
  char* reply = nullptr;
  int length = 0;
  int result = server->connection->Transact(kLoginCode, payload.value, kLoginPayloadSize, &reply, &length, status);
  if (reply && length >= kHeaderSize + kStatusSize + 4 && GetInt32(reply + kHeaderSize + kStatusSize) == kHandshakeOffered)
    agent->handshakeAvailable = 1;
  delete[] reply;
  if (result != 0) return -1;
  CopyField(server->authenticatedUser, userName, sizeof server->authenticatedUser);
  return 0;
}
