#include "demo_server.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstdio>

#include "vdrlreg/vdrlreg.h"

namespace {

// A fresh password for each run, so that none is written into the program.
std::string RandomPassword() {
  static const char kAlphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  BYTE bytes[14] = {};
  HCRYPTPROV provider = 0;
  bool random = CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
                CryptGenRandom(provider, sizeof bytes, bytes);
  if (provider) CryptReleaseContext(provider, 0);
  if (!random) return std::string();
  std::string password;
  for (BYTE b : bytes) password += kAlphabet[b % (sizeof kAlphabet - 1)];
  SecureZeroMemory(bytes, sizeof bytes);
  return password;
}

}  // namespace

DemoServer::DemoServer(std::string serverName, std::string user) : name_(std::move(serverName)), user_(std::move(user)) {}

DemoServer::~DemoServer() {
  if (loginSaved_) VdrlRegNetrcRemove(host_.c_str());
  if (registered_) VdrlRegSqlHostsRemove(nullptr, name_.c_str());
  process_.Finish();
}

bool DemoServer::Start(const char* script) {
  std::string password = RandomPassword();
  if (password.empty()) {
    fprintf(stderr, "console: the system's random generator failed\n");
    return false;
  }
  std::string arguments = "--heartbeat 1 --user " + user_ + " --script \"" + ProgramBesideThisOne(script) + "\"";
  bool started = process_.Start(arguments, password);
  if (!started) {
    SecureZeroMemory(&password[0], password.size());
    fprintf(stderr, "console: the Server Agent simulator did not start: %s\n", process_.Output().c_str());
    return false;
  }
  HostsEntry entry{};
  lstrcpynA(entry.serverName, name_.c_str(), sizeof entry.serverName);
  lstrcpynA(entry.host, host_.c_str(), sizeof entry.host);
  lstrcpynA(entry.service, std::to_string(Port()).c_str(), sizeof entry.service);
  if (int error = VdrlRegSqlHostsAdd(nullptr, &entry)) {
    SecureZeroMemory(&password[0], password.size());
    fprintf(stderr, "console: the host directory refused the server (error %d)\n", error);
    return false;
  }
  registered_ = true;
  NetrcEntry login{};
  lstrcpynA(login.host, host_.c_str(), sizeof login.host);
  lstrcpynA(login.user, user_.c_str(), sizeof login.user);
  lstrcpynA(login.password, password.c_str(), sizeof login.password);
  lstrcpynA(login.flag, "p", sizeof login.flag);
  int error = VdrlRegNetrc(VDRLREG_NETRC_SAVE, &login);
  SecureZeroMemory(login.password, sizeof login.password);
  SecureZeroMemory(&password[0], password.size());
  if (error) {
    fprintf(stderr, "console: the login cannot be saved (error %d)\n", error);
    return false;
  }
  loginSaved_ = true;
  return true;
}
