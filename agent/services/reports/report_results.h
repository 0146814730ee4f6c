// The records that the Reports service posts to a console's report window, one
// per report received. The receiving window owns the record and the temporary
// file it names (empty when the report failed), and disposes of both.
#pragma once
#include "agent/core/agent_api.h"

class AGENT_API ReportResult {
 public:
  // A null temporary name is the empty name; longer names are cut to 259.
  ReportResult(const char* temporaryName, int status);
  ReportResult& operator=(const ReportResult& other);

  int GetStatus() const { return status; }
  const char* GetTemporaryName() const { return temporaryName; }

 private:
  int status;
  char temporaryName[260];
};

class AGENT_API DBSchemaResult {
 public:
  // The database name is cut to 18 bytes.
  DBSchemaResult(const char* databaseName, const char* temporaryName, int status);
  DBSchemaResult& operator=(const DBSchemaResult& other);

  int GetStatus() const { return report.GetStatus(); }
  const char* GetTemporaryName() const { return report.GetTemporaryName(); }
  const char* GetDatabaseName() const { return databaseName; }

 private:
  ReportResult report;
  char databaseName[19];
};

class AGENT_API FileSnapshotResult {
 public:
  // The bad file name is cut to 259 bytes.
  FileSnapshotResult(int fileType, const char* badFileName, const char* temporaryName, int status);
  FileSnapshotResult& operator=(const FileSnapshotResult& other);

  int GetStatus() const { return report.GetStatus(); }
  const char* GetTemporaryName() const { return report.GetTemporaryName(); }
  const char* GetBadFileName() const { return badFileName; }
  int GetFileType() const { return fileType; }

 private:
  ReportResult report;
  char badFileName[260];
  int fileType;
};
