// A model of a server machine's drives and of the server's databases. It
// answers their snapshots (1069, 1109) on a Simulator. Texts go out tagged when
// tags are on: with the server's locale, or with a database's own locale, so
// that a model can hold names that a client cannot convert.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "simulator.h"

namespace agentsim {

class ResourcesModel {
 public:
  struct DriveEntry {
    std::string letter;  // sent as the 4-byte letter field; may be longer or empty
    std::string uncName;
    int32_t totalKb, freeKb;
  };
  struct DatabaseEntry {
    std::string name;    // the bytes sent
    std::string locale;  // its tag; empty: the server's locale
  };

  // Installs the handlers on the simulator with a few drives and databases:
  // "C:" and a drive without a letter known by its UNC name; "payroll", then
  // one name tagged with a locale nobody knows and one whose bytes are not
  // valid UTF-8 although its tag says so (neither converts with tags on).
  explicit ResourcesModel(Simulator& simulator);
  ResourcesModel(const ResourcesModel&) = delete;
  ResourcesModel& operator=(const ResourcesModel&) = delete;

  void SetTexts(bool tags, const std::string& serverLocale);
  void SetDrives(const std::vector<DriveEntry>& drives);
  void SetDatabases(const std::vector<DatabaseEntry>& databases);
  // Not 0: both snapshots are refused with that status.
  void Refuse(int32_t status);

  static std::vector<DriveEntry> DefaultDrives();
  static std::vector<DatabaseEntry> DefaultDatabases();

 private:
  std::string Text(const std::string& text, int width, const std::string& locale);
  std::string DrivesPayload();
  std::string DatabasesPayload();

  std::mutex mutex_;
  bool tags_ = false;
  std::string serverLocale_ = "en_us.8859-1";
  std::vector<DriveEntry> drives_;
  std::vector<DatabaseEntry> databases_;
  int32_t refusal_ = 0;
};

}  // namespace agentsim
