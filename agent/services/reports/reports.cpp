#include "agent/services/reports/reports.h"

#include <cstring>
#include <string>

#include "agent/core/async_update.h"
#include "agent/core/dbserver.h"
#include "agent/core/wire.h"
#include "agent/services/resources/databases.h"
#include "agent/services/common/notifications.h"
#include "agent/services/reports/report_file.h"
#include "agent/services/reports/report_parsers.h"
#include "agent/services/reports/report_results.h"
#include "agent/services/resources/resource_layouts.h"
#include "agent/services/resources/resource_requests.h"
#include "agent/services/common/service_status.h"
#include "agent/services/common/subscription.h"
#include "framework/wnd.h"

namespace {

enum Code {
  kSchema = 1108,
  kFile = 1110,
  kMachine = 1111,
  kCancel = 1112,
  kStatistics = 1113,
  kMirror = 1116,
  kSchemaReport = 1088,
  kFileReport = 1090,
  kMachineReport = 1091,
  kStatisticsReport = 1092,
};

UINT NotificationOf(int code) {
  switch (code) {
    case kSchemaReport: return kNotifyDbSchema;
    case kFileReport: return kNotifyFileSnapshot;
    case kMachineReport: return kNotifyMachineInfo;
    case kStatisticsReport: return kNotifySystemStatistics;
    default: return 0;
  }
}

// The report's text in the client's code set, then the NUL that ends it. A
// text that cannot be converted is kept as sent rather than lost.
std::string ClientText(const ReportMessage& report, const TextCoding& coding) {
  std::string text;
  if (!ReadTextField(report.text, report.textLength, coding, &text)) {
    const char* sent = report.text + TaggedWidth(0, coding.tags);
    text.assign(sent, strnlen(sent, static_cast<size_t>(report.textLength)));
  }
  text.push_back('\0');
  return text;
}

// Writes the bytes into a new temporary file and gives its path; when the file
// cannot be made or written, none is left, the path is empty and the status
// says so.
std::string WriteReportFile(const std::string& bytes, int* status) {
  std::string path;
  HANDLE file = CreateReportFile(&path);
  if (file == INVALID_HANDLE_VALUE) {
    *status = kStatusReportFileFailed;
    return std::string();
  }
  bool written = WriteAll(file, bytes.data(), bytes.size());
  CloseHandle(file);
  if (written) return path;
  DeleteFileA(path.c_str());
  *status = kStatusReportFileFailed;
  return std::string();
}

// The database of a schema report as the console knows it: the display name
// of the snapshot's database that the server named with those bytes, else the
// text converted (empty when it cannot be).
std::string DatabaseNameOf(const char* field, const TextCoding& coding, const Databases* databases) {
  if (!field) return std::string();
  char original[kNameWidth];
  ReadField(original, sizeof original, field + TaggedWidth(0, coding.tags), kNameWidth);
  CString display;
  if (databases && databases->FindDisplayName(original, &display)) return static_cast<const char*>(display);
  std::string text;
  ReadTextField(field, kNameWidth, coding, &text);
  return text;
}

std::string BadFileNameOf(const char* field, const TextCoding& coding) {
  std::string text;
  if (field) ReadTextField(field, layout::kFileNameWidth, coding, &text);
  return text;
}

void* NewRecord(int code, int status, const std::string& path, const std::string& name, int fileType) {
  switch (code) {
    case kSchemaReport: return new DBSchemaResult(name.c_str(), path.c_str(), status);
    case kFileReport: return new FileSnapshotResult(fileType, name.c_str(), path.c_str(), status);
    default: return new ReportResult(path.c_str(), status);
  }
}

// Posts the record with a 19-byte copy of the server name; when the post fails
// the record, the name and the report's file go.
void Post(CWnd* window, UINT message, const char* serverName, void* record, const std::string& path) {
  char* name = CopyServerName(serverName);
  HWND hwnd = window->GetSafeHwnd();
  if (hwnd && PostMessageA(hwnd, message, reinterpret_cast<WPARAM>(name), reinterpret_cast<LPARAM>(record))) return;
  ReleaseServiceNotification(message, reinterpret_cast<WPARAM>(name), reinterpret_cast<LPARAM>(record));
  if (!path.empty()) DeleteFileA(path.c_str());
}

}  // namespace

Reports::Reports(DBServer* owner) : server(owner), reportWindow(nullptr) {}

Reports::~Reports() = default;

int Reports::Request(CWnd* window, int code, const void* payload, int length, int* status) {
  reportWindow = window;
  return SendRequest(server, code, payload, length, nullptr, nullptr, status);
}

int Reports::RunDbSchema(CWnd* window, const char* databaseName, int* status) {
  char original[kNameWidth];
  char locale[kLocaleWidth];
  bool known = server->databases && server->databases->FindOriginalName(databaseName, original, locale);
  WireWriter payload;
  BuildSchemaRequest(payload, CodingOf(server), known ? original : databaseName, known ? locale : nullptr);
  return Request(window, kSchema, payload.Data(), payload.Size(), status);
}

int Reports::SnapshotFile(CWnd* window, int fileType, int* status) {
  WireWriter payload;
  BuildFileTypeRequest(payload, fileType);
  return Request(window, kFile, payload.Data(), payload.Size(), status);
}

int Reports::SnapshotMachineInfo(CWnd* window, int* status) { return Request(window, kMachine, nullptr, 0, status); }

int Reports::SystemStatistics(CWnd* window, int* status) { return Request(window, kStatistics, nullptr, 0, status); }

int Reports::CancelReports(int* status) { return SendRequest(server, kCancel, nullptr, 0, nullptr, nullptr, status); }

int Reports::SnapshotMirrorStatus(int* mirrorStatus, int* status) {
  char* reply = nullptr;
  int length = 0;
  int result = SendRequest(server, kMirror, nullptr, 0, &reply, &length, status);
  if (result == 0) {
    int replyStatus = 0;
    int value = 0;
    if (ParseStatusValue(MessageView{reply, length, CodingOf(server)}, 0, &replyStatus, &value) != kParseOk) {
      ReportMalformed(false, status);
      result = -1;
    } else if (mirrorStatus) {
      *mirrorStatus = value;
    }
  }
  delete[] reply;
  return result;
}

void Reports::HandleAsyncUpdate(AsyncUpdate* update) {
  CWnd* window = reportWindow;
  if (!window || !update || update->total < kHeaderSize) return;
  MessageHeader header = ReadHeader(update->buffer);
  UINT message = NotificationOf(header.code);
  if (!message) return;
  TextCoding coding = CodingOf(server);
  ReportMessage report;
  if (ParseReport(MessageView{update->buffer, update->total, coding}, &report) != kParseOk) {
    // The console still hears that its report failed.
    ReportMalformed(true, nullptr);
    Post(window, message, header.serverName, NewRecord(header.code, kParseMalformed, "", "", 0), "");
    return;
  }
  int status = report.status;
  std::string path;
  if (status == 0) path = WriteReportFile(ClientText(report, coding), &status);
  std::string name = report.code == kSchemaReport ? DatabaseNameOf(report.nameField, coding, server->databases)
                                                  : BadFileNameOf(report.nameField, coding);
  Post(window, message, header.serverName, NewRecord(report.code, status, path, name, report.fileType), path);
}
