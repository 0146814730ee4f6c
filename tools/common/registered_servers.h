// Simulated servers named in the host directory, and a login saved for their
// host, as the demo console and the windowed console's tour set them up: each
// entry put in the registry is taken out again when its holder goes. And a
// fresh password for each run, so that none is written into a program.
#pragma once
#include <string>
#include <vector>

// A random password of letters and digits; empty when the system's random
// generator fails.
std::string FreshPassword();

// Server names added to the host directory of this machine.
class DirectoryEntries {
 public:
  DirectoryEntries() = default;
  ~DirectoryEntries();
  DirectoryEntries(const DirectoryEntries&) = delete;
  DirectoryEntries& operator=(const DirectoryEntries&) = delete;

  // Names the server at host and port; the registry library's error, or 0.
  int Add(const std::string& server, const std::string& host, int port);
  // Takes every entry out again.
  void RemoveAll();
  // Takes out entries whose names begin with the prefix (left by a run that
  // could not take them out itself).
  static void RemoveLeftOvers(const std::string& prefix);

 private:
  std::vector<std::string> names_;
};

// A login saved (password encrypted) for one host.
class SavedLogin {
 public:
  SavedLogin() = default;
  ~SavedLogin();
  SavedLogin(const SavedLogin&) = delete;
  SavedLogin& operator=(const SavedLogin&) = delete;

  // The registry library's error, or 0. The password may log in silently.
  int Save(const std::string& host, const std::string& user, const std::string& password);

 private:
  std::string host_;
};
