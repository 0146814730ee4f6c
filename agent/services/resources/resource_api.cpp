// The exported functions of the drives, databases and reports services, and
// the configuration adjustments sent through the engine-state service.
#include "agent/admagent.h"
#include "agent/services/resources/databases.h"
#include "agent/services/resources/drives.h"
#include "agent/services/monitoring/engine_state.h"
#include "agent/services/resources/resource_requests.h"
#include "agent/services/reports/reports.h"
#include "agent/services/common/service_call.h"

// The pointer is nulled before WithService runs, which covers a failed service lookup as well as a
// failed snapshot. It is set to the live list only once the new drives are in place, and the count
// is read from that same list.
int cfSnapshotDrives(const char* name, CTypedPtrArray<CObArray, Drive*>** drives, int* status) {
  if (drives) *drives = nullptr;
  return WithService(name, status, &DBServer::drives, [&](Drives& service, int* st) {
    if (service.Snapshot(st) != 0) return -1;
    if (drives) *drives = &service.GetDriveList();
    return service.GetDriveList().GetSize();
  });
}

// The pointer is written after a good snapshot and left alone otherwise, so a caller that tests it
// instead of the result may see an older value.
int cfSnapshotDatabases(const char* name, CStringArray** names, int* status) {
  return WithService(name, status, &DBServer::databases, [&](Databases& service, int* st) {
    if (service.Snapshot(st) != 0) return -1;
    if (names) *names = &service.GetDisplayNames();
    return 0;
  });
}

// The display name goes to the service as given; the translation to the server's own name happens
// there, against the last database snapshot, so a snapshot should come first.
int cfRunDbSchema(const char* name, CWnd* window, const char* database, int* status) {
  return WithService(name, status, &DBServer::reports,
                     [&](Reports& service, int* st) { return service.RunDbSchema(window, database, st); });
}

// The result tells whether the request went through, not whether the report succeeded.
int cfSnapshotFile(const char* name, CWnd* window, int fileType, int* status) {
  return WithService(name, status, &DBServer::reports,
                     [&](Reports& service, int* st) { return service.SnapshotFile(window, fileType, st); });
}

int cfSnapshotMachineInfo(const char* name, CWnd* window, int* status) {
  return WithService(name, status, &DBServer::reports,
                     [&](Reports& service, int* st) { return service.SnapshotMachineInfo(window, st); });
}

int cfSystemStatistics(const char* name, CWnd* window, int* status) {
  return WithService(name, status, &DBServer::reports,
                     [&](Reports& service, int* st) { return service.SystemStatistics(window, st); });
}

// Needs no window, since the service keeps the one named by the last report request.
int cfCancelReports(const char* name, int* status) {
  return WithService(name, status, &DBServer::reports, [](Reports& service, int* st) { return service.CancelReports(st); });
}

// The answer comes back through mirrorStatus within this call, while the reports arrive later at a
// window.
int cfSnapshotMirrorStatus(const char* name, int* mirrorStatus, int* status) {
  return WithService(name, status, &DBServer::reports,
                     [&](Reports& service, int* st) { return service.SnapshotMirrorStatus(mirrorStatus, st); });
}

// The engine-state service just supplies its server here: the free function AdjustConfiguration
// does the sending, and kAdjustBuffers selects the kind of adjustment. The two values keep the
// caller's order.
int cfAdjustOrvconfigBuffers(const char* name, int first, int second, int* status) {
  return WithService(name, status, &DBServer::engineState, [&](EngineState& engine, int* st) {
    return AdjustConfiguration(engine.Server(), kAdjustBuffers, first, second, st);
  });
}

// Takes the same path as the buffers call; the kind constant is what tells the two apart.
int cfAdjustOrvconfigLocks(const char* name, int first, int second, int* status) {
  return WithService(name, status, &DBServer::engineState, [&](EngineState& engine, int* st) {
    return AdjustConfiguration(engine.Server(), kAdjustLocks, first, second, st);
  });
}
