/*
 * Builds and tears down the agent's process-wide state. Construction reads the locale name from
 * the registry, loads it through the locale library and records the outcome in localeLoaded, which
 * the handshake later sends along with the name. A locale that is absent or fails to load does not
 * stop construction. The two setters at the end store client settings, and without an agent they
 * just return their argument.
 */
#include "agent/core/client_agent.h"

#include <cstring>

#include "agent/admagent.h"
#include "agent/core/client_log.h"
#include "agent/core/process_objects.h"
#include "agent/core/wire.h"
#include "agent/res/admagent_ids.h"
#include "vdrlloc/vdrlloc.h"

namespace {

// Error codes of a failed locale load that the host program explains, and the
// number of its text.
struct LocaleErrorText {
  int error;
  int hostText;
};
const LocaleErrorText kLocaleErrorTexts[] = {
    {VDRLLOC_E_ARGUMENT, IDS_HOST_LOCALE_429},        {VDRLLOC_E_UNKNOWN_LOCALE, IDS_HOST_LOCALE_427},
    {VDRLLOC_E_CODESET_UNAVAILABLE, IDS_HOST_LOCALE_428}, {VDRLLOC_E_NAME_TOO_LONG, IDS_HOST_LOCALE_430},
    {VDRLLOC_E_NO_MEMORY, IDS_HOST_LOCALE_431},       {VDRLLOC_E_CODESET_CONFLICT, IDS_HOST_LOCALE_432},
};

// A code that is not in the table writes nothing, so the caller must still pass the code on.
void LogLocaleError(int error) {
  ClientLog* log = TheLog();
  if (!log) return;
  for (const LocaleErrorText& e : kLocaleErrorTexts)
    if (e.error == error) log->WriteHostText(e.hostText);
}

}  // namespace

CString EnvironmentKey() {
  CString key;
  key.LoadString(IDS_ENVIRONMENT_KEY);
  return key;
}

bool ReadEnvironmentValue(const char* valueName, char* buffer, DWORD size) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, EnvironmentKey(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD bytes = size;
  LONG result = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
  RegCloseKey(key);
  // The query leaves the stored size in bytes. Zero is refused here because the terminator test
  // below would then read in front of the buffer.
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || bytes == 0) return false;
  // A stored text need not be terminated: it must fit with its NUL.
  if (buffer[bytes - 1] != '\0') {
    // With a 33-byte buffer, 32 unterminated characters fit and get their NUL at index 32; 33 fill
    // the buffer and are refused.
    if (bytes >= size) return false;
    buffer[bytes] = '\0';
  }
  return true;
}

int LoadClientLocale(ClientAgent& agent) {
  VdrlLocale* handle = nullptr;
  if (VdrlLocLoad(agent.clientLocale, &handle, agent.clientLocale, 0, nullptr) == 0 && handle) {
    agent.localeHandle = handle;
    return 0;
  }
  int error = *VdrlLocError(handle);
  LogLocaleError(error);
  // Zero means success to the caller, so a failed load that reports no code returns the argument
  // error instead.
  return error ? error : VDRLLOC_E_ARGUMENT;
}

ClientAgent::ClientAgent()
    : handshakeAvailable(0),
      localeHandle(nullptr),
      localeLoaded(0),
      clientType(0),
      disconnectWindow(nullptr) {
  CopyField(clientLocale, "", sizeof clientLocale);
  CopyField(lastPassword, "", sizeof lastPassword);
  CopyField(lastUserName, "", sizeof lastUserName);
  char value[33];
  // A refused read may already have written to its buffer, so the value goes through a local one
  // and clientLocale stays empty unless the read succeeds.
  if (ReadEnvironmentValue("CLIENT_LOCALE", value, sizeof value)) CopyField(clientLocale, value, sizeof clientLocale);
  if (clientLocale[0] == '\0') {
    LogMessage(IDS_NO_CLIENT_LOCALE);
  } else {
    localeLoaded = LoadClientLocale(*this) == 0 ? 1 : 0;
  }
  CString version;
  version.LoadString(IDS_CLIENT_VERSION);
  CopyField(clientVersion, version, sizeof clientVersion);
}

ClientAgent::~ClientAgent() {
  connections.DeleteAll();
  servers.DestroyAll();
  serverNames.RemoveAll();
  // Unlike a plain memset, this clearing is not optimized away although the object is about to
  // disappear.
  SecureZeroMemory(lastPassword, sizeof lastPassword);
}

int cfSetClientType(int clientType) {
  if (ClientAgent* agent = TheAgent()) agent->clientType = clientType;
  return clientType;
}

CWnd* cfSetWindowForDisconnectNotification(CWnd* window) {
  if (ClientAgent* agent = TheAgent()) agent->disconnectWindow = window;
  return window;
}
