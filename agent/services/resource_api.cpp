// The exported functions of the drives and databases services.
#include "agent/admagent.h"
#include "agent/services/databases.h"
#include "agent/services/drives.h"
#include "agent/services/service_call.h"

// The caller's pointer is cleared before the service is looked up, so a failure at either stage
// leaves it null. A result of 0 is a success with an empty list.
int cfSnapshotDrives(const char* name, CTypedPtrArray<CObArray, Drive*>** drives, int* status) {
  if (drives) *drives = nullptr;
  return WithService(name, status, &DBServer::drives, [&](Drives& service, int* st) {
    if (service.Snapshot(st) != 0) return -1;
    if (drives) *drives = &service.GetDriveList();
    return service.GetDriveList().GetSize();
  });
}

// A null names pointer still takes the snapshot. Success is 0 here, not a count.
int cfSnapshotDatabases(const char* name, CStringArray** names, int* status) {
  return WithService(name, status, &DBServer::databases, [&](Databases& service, int* st) {
    if (service.Snapshot(st) != 0) return -1;
    if (names) *names = &service.GetDisplayNames();
    return 0;
  });
}
