// The reports of a server: the console asks for one and names a window; the
// Server Agent answers at once with a status and pushes the report later. Each
// report's text goes into a new temporary file, and a result record naming it
// is posted to the report window (one per server for every kind of report:
// the last request decides it). Also the mirror-status snapshot.
#pragma once
#include "agent/core/agent_api.h"

class AsyncUpdate;
class CWnd;
class DBServer;

class AGENT_API Reports {
 public:
  explicit Reports(DBServer* owner);
  ~Reports();
  Reports(const Reports&) = delete;
  Reports& operator=(const Reports&) = delete;

  // Each stores the window as the report window (before the request, so that a
  // report overtaking the reply finds it), then sends its request. 0 or -1.
  // The schema's database is looked up by display name in the server's last
  // database snapshot and sent as the server named it; a name the snapshot
  // does not hold is sent as given, tagged with the client's locale.
  int RunDbSchema(CWnd* window, const char* databaseName, int* status);
  int SnapshotFile(CWnd* window, int fileType, int* status);
  int SnapshotMachineInfo(CWnd* window, int* status);
  int SystemStatistics(CWnd* window, int* status);
  // Asks the Server Agent to stop its reports; the window is kept.
  int CancelReports(int* status);
  // The mirror status (1116), written on success only.
  int SnapshotMirrorStatus(int* mirrorStatus, int* status);

  // A pushed report (1088, 1090, 1091, 1092) from the dispatcher; the caller
  // keeps the update. Dropped when no window was named; otherwise exactly one
  // record is posted (or released with its file when the post fails).
  void HandleAsyncUpdate(AsyncUpdate* update);

  CWnd* ReportWindow() const { return reportWindow; }

 private:
  int Request(CWnd* window, int code, const void* payload, int length, int* status);

  DBServer* server;
  CWnd* volatile reportWindow;
};
