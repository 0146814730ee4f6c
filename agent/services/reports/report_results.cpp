/*
 * Builds and assigns the fixed-size records that carry a report's outcome. The schema and file
 * records each contain a ReportResult for the status and temporary path and add their own fields,
 * so their constructors and assignments pass the common part to it.
 */
#include "agent/services/reports/report_results.h"

#include <cstring>

#include "agent/core/wire.h"

ReportResult::ReportResult(const char* name, int result) : status(result) {
  CopyField(temporaryName, name, sizeof temporaryName);
}

ReportResult& ReportResult::operator=(const ReportResult& other) {
  status = other.status;
  // The array is copied whole, terminating NUL included, so no length is needed.
  memcpy(temporaryName, other.temporaryName, sizeof temporaryName);
  return *this;
}

DBSchemaResult::DBSchemaResult(const char* database, const char* name, int status) : report(name, status) {
  CopyField(databaseName, database, sizeof databaseName);
}

DBSchemaResult& DBSchemaResult::operator=(const DBSchemaResult& other) {
  // Copies status and path through ReportResult's own operator.
  report = other.report;
  memcpy(databaseName, other.databaseName, sizeof databaseName);
  return *this;
}

FileSnapshotResult::FileSnapshotResult(int type, const char* badName, const char* name, int status)
    : report(name, status), fileType(type) {
  CopyField(badFileName, badName, sizeof badFileName);
}

FileSnapshotResult& FileSnapshotResult::operator=(const FileSnapshotResult& other) {
  report = other.report;
  memcpy(badFileName, other.badFileName, sizeof badFileName);
  fileType = other.fileType;
  return *this;
}
