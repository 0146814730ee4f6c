/*
 * Assembles a playable server from separate models that all work on one simulator. The constructor
 * first creates the models on it, then installs the identity, and last replaces or fills in their
 * contents with the samples. The simulator is passed by reference and must outlive the object.
 */
#include "sample_server.h"

#include "sample_reports.h"

namespace agentsim {

namespace {

using Services = ServicesModel;

// With an empty user the account list stays empty and the password is ignored.
ServerIdentity SampleIdentity(const std::string& user, const std::string& password) {
  ServerIdentity identity;
  if (!user.empty()) identity.users[user] = Account{password};
  return identity;
}

void FillServices(ServicesModel& services) {
  services.SetEngineState(5, false);
  services.SetUsers({"alice", "bob"}, false);
  services.SetSessions({{101, "alice", "alice", 1766260800, "SELECT order_id, total FROM orders WHERE total > 1000"},
                        {102, "bob", "bob", 1766261400, "UPDATE stock SET qty = qty - 1 WHERE item = 42"}},
                       false);
  services.SetAlerts({{1, 2001, 3, Services::Area::Text, "logical log 3", 0, 1766262000}});
  services.SetSetups({{1001, 1, 90, 0, "", {"dbadmin"}}});
}

void FillBackup(BackupModel& backup) {
  backup.SetHistory({{1, 901, 0, "level-0 backup of orders, 2026-12-19 22:00"},
                     {2, 902, 0, "logical log backup 57, 2026-12-20 06:00"}});
  backup.SetContinuousBackup(1);
  backup.SetAutoLogBackup(0);
}

}  // namespace

const char SampleServer::kPushName[] = "agentsim";

// The models are built in the order the class declares them, whatever the order written here, so
// keep the two alike.
SampleServer::SampleServer(Simulator& simulator, const std::string& user, const std::string& password)
    : services_(simulator, kPushName), resources_(simulator), reports_(simulator, kPushName),
      storage_(simulator, kPushName), backup_(simulator, kPushName) {
  SampleIdentity(user, password).Install(simulator);
  FillServices(services_);
  // A roomy local drive, a nearly full one and a share known by its UNC name;
  // texts go out untagged, in the console's own code set.
  resources_.SetDrives({{"C:", "", 4000000, 1500000}, {"E:", "", 80000, 20}, {"", "\\\\fileserver\\dbspaces", 9000000, 7000000}});
  resources_.SetDatabases({{"payroll", ""}, {"stock", ""}, {"orders", ""}});
  // Matches the line MIRROR 1 in the sample configuration text.
  reports_.SetMirrorStatus(1);
  SetSampleReports(reports_);
  storage_.SetSpaces(StorageModel::SampleSpaces());
  FillBackup(backup_);
}

}  // namespace agentsim
