/*
 * Adds server entries and a login through the registry library and takes them out again. Each
 * holder records a name only after the library reports success, and its destructor removes what
 * was recorded. RemoveLeftOvers needs no holder, since it finds entries by scanning the directory
 * itself.
 */
#include "registered_servers.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstring>

#include "vdrlreg/vdrlreg.h"

std::string FreshPassword() {
  static const char kAlphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  BYTE bytes[14] = {};
  HCRYPTPROV provider = 0;
  bool random = CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
                CryptGenRandom(provider, sizeof bytes, bytes);
  if (provider) CryptReleaseContext(provider, 0);
  if (!random) return std::string();
  std::string password;
  // The alphabet's closing NUL is left out of the count, so 57 characters remain: a byte of 60
  // gives index 3, the letter d.
  for (BYTE b : bytes) password += kAlphabet[b % (sizeof kAlphabet - 1)];
  SecureZeroMemory(bytes, sizeof bytes);
  return password;
}

DirectoryEntries::~DirectoryEntries() { RemoveAll(); }

int DirectoryEntries::Add(const std::string& server, const std::string& host, int port) {
  HostsEntry entry{};
  lstrcpynA(entry.serverName, server.c_str(), sizeof entry.serverName);
  lstrcpynA(entry.host, host.c_str(), sizeof entry.host);
  lstrcpynA(entry.service, std::to_string(port).c_str(), sizeof entry.service);
  int error = VdrlRegSqlHostsAdd(nullptr, &entry);
  if (!error) names_.push_back(server);
  return error;
}

void DirectoryEntries::RemoveAll() {
  for (const std::string& name : names_) VdrlRegSqlHostsRemove(nullptr, name.c_str());
  names_.clear();
}

void DirectoryEntries::RemoveLeftOvers(const std::string& prefix) {
  int size = 0, count = 0;
  // Without a buffer the call only reports the size needed; the second call fills the buffer.
  if (VdrlRegSqlHostsEnum(nullptr, VDRLREG_FORMAT, nullptr, &size, &count) != 0 || size <= 0) return;
  std::vector<char> names(static_cast<size_t>(size));
  if (VdrlRegSqlHostsEnum(nullptr, VDRLREG_FORMAT, names.data(), &size, &count) != 0) return;
  // The names lie one after another, each with its NUL, and an empty name ends the list. An empty
  // prefix matches every name.
  for (const char* name = names.data(); *name; name += strlen(name) + 1)
    if (strncmp(name, prefix.c_str(), prefix.size()) == 0) VdrlRegSqlHostsRemove(nullptr, name);
}

SavedLogin::~SavedLogin() {
  if (!host_.empty()) VdrlRegNetrcRemove(host_.c_str());
}

int SavedLogin::Save(const std::string& host, const std::string& user, const std::string& password) {
  NetrcEntry login{};
  lstrcpynA(login.host, host.c_str(), sizeof login.host);
  lstrcpynA(login.user, user.c_str(), sizeof login.user);
  lstrcpynA(login.password, password.c_str(), sizeof login.password);
  lstrcpynA(login.flag, "p", sizeof login.flag);
  int error = VdrlRegNetrc(VDRLREG_NETRC_SAVE, &login);
  SecureZeroMemory(login.password, sizeof login.password);
  // Set only on success, so a failed save leaves the destructor nothing new to remove.
  if (!error) host_ = host;
  return error;
}
