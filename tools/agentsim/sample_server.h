// The small database server that agentsim.exe plays: its identity and every
// model with sample contents (README, "The Server Agent simulator", lists
// them), for a console to be tried against and for scripts to change.
#pragma once
#include <string>

#include "backup_model.h"
#include "reports_model.h"
#include "resources_model.h"
#include "server_identity.h"
#include "services_model.h"
#include "simulator.h"
#include "storage_model.h"

namespace agentsim {

class SampleServer {
 public:
  // The name the server's pushed messages carry.
  static const char kPushName[];

  // Installs the identity and the models on the simulator. With a user name,
  // that user logs in with that password; without one, no login is accepted
  // (a console connects without a login).
  SampleServer(Simulator& simulator, const std::string& user, const std::string& password);
  SampleServer(const SampleServer&) = delete;
  SampleServer& operator=(const SampleServer&) = delete;

  ServicesModel& Services() { return services_; }
  BackupModel& Backup() { return backup_; }
  StorageModel& Storage() { return storage_; }

 private:
  ServicesModel services_;
  ResourcesModel resources_;
  ReportsModel reports_;
  StorageModel storage_;
  BackupModel backup_;
};

}  // namespace agentsim
