/*
 * Makes two connections in turn, one under the client type that has the drives and one under the
 * type that has databases and reports. A report takes one path: a call gives the agent the hidden
 * window, AwaitReport runs its messages, PrintReport shows the file that the record names, and
 * ReleaseReport deletes the file and frees the record. ShowDatabases supplies the database name
 * that ShowReports asks about, so it has to succeed first.
 */
#include "reports_demo.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "agent/admagent.h"

namespace {

const int kSilent = 2;
const int kResourceConsole = 2;  // a client type whose servers get the drives
const int kMonitoringConsole = 1;  // and one whose servers get databases and reports
const DWORD kReportWaitMs = 10000;
const int kLinesShown = 3;
const int kConfigurationFile = 1;

// The record's status, temporary name and own fields as one line.
CString Describe(UINT message, LPARAM record) {
  CString text;
  switch (message) {
    case kNotifyDbSchema: {
      auto* r = reinterpret_cast<const DBSchemaResult*>(record);
      text.Format("database \"%s\", status %d", r->GetDatabaseName(), r->GetStatus());
      break;
    }
    case kNotifyFileSnapshot: {
      auto* r = reinterpret_cast<const FileSnapshotResult*>(record);
      text.Format("file type %d, bad file name \"%s\", status %d", r->GetFileType(), r->GetBadFileName(),
                  r->GetStatus());
      break;
    }
    default:
      text.Format("status %d", reinterpret_cast<const ReportResult*>(record)->GetStatus());
  }
  return text;
}

// The message number alone tells which record type lParam points to, so the cast has to follow it.
// Describe makes the same choice: a report with a record type of its own needs a case in both.
const char* TemporaryNameOf(UINT message, LPARAM record) {
  switch (message) {
    case kNotifyDbSchema: return reinterpret_cast<const DBSchemaResult*>(record)->GetTemporaryName();
    case kNotifyFileSnapshot: return reinterpret_cast<const FileSnapshotResult*>(record)->GetTemporaryName();
    default: return reinterpret_cast<const ReportResult*>(record)->GetTemporaryName();
  }
}

void PrintFirstLines(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // An empty line counts towards the three although it is not printed; a file that cannot be
  // opened prints nothing.
  for (int i = 0; i < kLinesShown && std::getline(in, line, '\n'); ++i) {
    // Cuts the line at its first zero byte, so a line that begins with one becomes empty and is
    // skipped; "ab", a zero byte and "cd" is shown as "ab".
    size_t end = line.find('\0');
    if (end != std::string::npos) line.resize(end);
    if (!line.empty()) printf("      | %s\n", line.c_str());
  }
}

struct Report {
  UINT message;
  const char* what;
};
// A message has to be in this table to count as a report: the window dispatches others without
// printing or freeing them.
const Report kReports[] = {{kNotifyDbSchema, "the schema report"},
                           {kNotifyFileSnapshot, "the file snapshot"},
                           {kNotifyMachineInfo, "the machine information"},
                           {kNotifySystemStatistics, "the system statistics"}};

// What the report of that message is, as the demo says it; null for any other message.
const char* ReportName(UINT message) {
  for (const Report& report : kReports)
    if (report.message == message) return report.what;
  return nullptr;
}

bool IsReportNotification(UINT message) { return ReportName(message) != nullptr; }

// ReportName cannot give null here, as the window prints only messages that IsReportNotification
// accepted.
void PrintReport(const MSG& msg) {
  const char* path = TemporaryNameOf(msg.message, msg.lParam);
  printf("    %s arrived (message %u): %s\n", ReportName(msg.message), msg.message,
         static_cast<const char*>(Describe(msg.message, msg.lParam)));
  printf("      report file: %s\n", path);
  PrintFirstLines(path);
}

// The report file is the console's to delete; then the record is freed.
void ReleaseReport(const MSG& msg) {
  // The file name is read from the record, so the file has to be deleted before the record is
  // freed. An empty name means there is no file to delete.
  const char* path = TemporaryNameOf(msg.message, msg.lParam);
  if (path[0] != '\0') DeleteFileA(path);
  ReleaseNotification(msg);
}

}  // namespace

// The name is kept as a pointer, so the caller's string has to outlive this object.
ReportsDemo::ReportsDemo(const char* serverName)
    : name_(serverName), window_("reports", {IsReportNotification, PrintReport, ReleaseReport}) {}

bool ReportsDemo::Connect(int clientType) {
  cfSetClientType(clientType);
  printf("  connecting as a console of client type %d ...\n", clientType);
  int status = 0;
  if (cfConnectToServer(name_, &status, kSilent) == 0) return true;
  printf("  the connection failed: status %d\n", status);
  return false;
}

bool ReportsDemo::Disconnect() {
  int status = 0;
  if (cfDisconnectFromServer(name_, &status) == 0) return true;
  printf("  the disconnection failed: status %d\n", status);
  return false;
}

bool ReportsDemo::ShowDrives() {
  CTypedPtrArray<CObArray, Drive*>* drives = nullptr;
  int status = 0;
  int count = cfSnapshotDrives(name_, &drives, &status);
  // The return value is the number of drives, and a negative one means failure; 0 is a success
  // with nothing to list.
  if (count < 0) {
    printf("  cfSnapshotDrives failed: status %d\n", status);
    return false;
  }
  printf("  cfSnapshotDrives: %d drive(s) on the server's machine\n", count);
  for (int i = 0; i < count; ++i) {
    const Drive* drive = drives->GetAt(i);
    printf("    %-26s %9d KB free of %9d KB\n", drive->GetName(), drive->GetFreeKb(), drive->GetTotalKb());
  }
  return true;
}

bool ReportsDemo::ShowDatabases(CString* firstDatabase) {
  CStringArray* names = nullptr;
  int status = 0;
  if (cfSnapshotDatabases(name_, &names, &status) != 0) {
    printf("  cfSnapshotDatabases failed: status %d\n", status);
    return false;
  }
  printf("  cfSnapshotDatabases: %d database(s):", static_cast<int>(names->GetSize()));
  for (int i = 0; i < names->GetSize(); ++i)
    printf("%s\"%s\"", i ? ", " : " ", static_cast<const char*>(names->GetAt(i)));
  printf("\n");
  // A server without databases counts as a failure, because the schema report needs a name;
  // *firstDatabase is then left as it was.
  if (names->GetSize() == 0) return false;
  *firstDatabase = names->GetAt(0);
  return true;
}

// Returns false both when nothing arrives in time and when the report arrives without a file name;
// only the first prints a line here. A report of another kind is printed and freed on the way but
// does not end the wait.
bool ReportsDemo::AwaitReport(UINT message) {
  bool written = false;
  bool arrived = window_.WaitFor(
      [&](const MSG& msg) {
        if (msg.message != message) return false;
        // Noted inside the callback, because the window deletes the file and frees the record as
        // soon as it returns.
        written = TemporaryNameOf(msg.message, msg.lParam)[0] != '\0';
        return true;
      },
      kReportWaitMs);
  if (!arrived) printf("    no %s arrived\n", ReportName(message));
  return written;
}

// Each report is awaited before the next is asked for; one that came during another's wait would
// be used up there and missed by its own.
bool ReportsDemo::ShowReports(const char* database) {
  int status = 0;
  printf("  asking for the schema of \"%s\" ...\n", database);
  if (cfRunDbSchema(name_, window_.Get(), database, &status) != 0 || !AwaitReport(kNotifyDbSchema)) return false;
  printf("  asking for a snapshot of the configuration file (type %d) ...\n", kConfigurationFile);
  if (cfSnapshotFile(name_, window_.Get(), kConfigurationFile, &status) != 0 || !AwaitReport(kNotifyFileSnapshot))
    return false;
  printf("  asking for the machine information ...\n");
  if (cfSnapshotMachineInfo(name_, window_.Get(), &status) != 0 || !AwaitReport(kNotifyMachineInfo)) return false;
  printf("  asking for the system statistics ...\n");
  return cfSystemStatistics(name_, window_.Get(), &status) == 0 && AwaitReport(kNotifySystemStatistics);
}

bool ReportsDemo::ShowMirrorAndAdjust() {
  int mirror = -1;
  int status = 0;
  if (cfSnapshotMirrorStatus(name_, &mirror, &status) != 0) {
    printf("  cfSnapshotMirrorStatus failed: status %d\n", status);
    return false;
  }
  printf("  cfSnapshotMirrorStatus: mirror status %d\n", mirror);
  // The locks are adjusted only when the buffers were accepted, so the status printed belongs to
  // the call that failed.
  if (cfAdjustOrvconfigBuffers(name_, 2000, 4000, &status) != 0 ||
      cfAdjustOrvconfigLocks(name_, 40000, 80000, &status) != 0) {
    printf("  an adjustment failed: status %d\n", status);
    return false;
  }
  printf("  cfAdjustOrvconfigBuffers(2000, 4000) and cfAdjustOrvconfigLocks(40000, 80000): accepted (status %d)\n",
         status);
  return true;
}

bool ReportsDemo::Run() {
  if (!window_.Created()) {
    printf("  the reports window cannot be made\n");
    return false;
  }
  if (!Connect(kResourceConsole)) return false;
  // The result is kept and not acted on at once, so that this connection is closed even when the
  // listing fails.
  bool drives = ShowDrives();
  if (!Disconnect()) return false;
  if (!Connect(kMonitoringConsole)) return false;
  CString database;
  bool worked = drives && ShowDatabases(&database) && ShowReports(database) && ShowMirrorAndAdjust();
  // Disconnect stands on the left of && so that it runs even when a step has failed.
  return Disconnect() && worked;
}
