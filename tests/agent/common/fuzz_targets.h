// The parsers that the fuzz tests and bench/fuzz feed, by service area.
#pragma once
#include <vector>

#include "fuzz_harness.h"

namespace fuzz {

// The parsers of the monitoring services (engine state, users, sessions, alerts, alert setups).
std::vector<Target> MonitoringTargets();
// The parsers of the drives, databases, reports and mirror status.
std::vector<Target> ResourcesTargets();
// The parsers of the backup service.
std::vector<Target> BackupTargets();
// The parsers of the spaces and storages.
std::vector<Target> StorageTargets();

}  // namespace fuzz
