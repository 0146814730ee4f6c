/*
 * Brings the demo's server up in a fixed order: password, simulator process, directory entry,
 * saved login. The entry holds the process's port, so the process has to start first, and each way
 * out after that wipes the password.
 */
#include "demo_server.h"

#include <windows.h>

#include <cstdio>

DemoServer::DemoServer(std::string serverName, std::string user) : name_(std::move(serverName)), user_(std::move(user)) {}

bool DemoServer::Start(const char* script) {
  std::string password = FreshPassword();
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
  if (int error = entries_.Add(name_, host_, Port())) {
    SecureZeroMemory(&password[0], password.size());
    fprintf(stderr, "console: the host directory refused the server (error %d)\n", error);
    return false;
  }
  int error = login_.Save(host_, user_, password);
  // The result of Save is kept in a variable so that the password is wiped before either outcome
  // returns.
  SecureZeroMemory(&password[0], password.size());
  if (error) {
    fprintf(stderr, "console: the login cannot be saved (error %d)\n", error);
    return false;
  }
  return true;
}
