// The payloads of the drives, databases and reports services, kept as data as
// layouts.h keeps those of the monitoring services.
#pragma once
#include "agent/services/common/layouts.h"

namespace layout {

// Widths of the texts of these services.
constexpr int kDriveLetterWidth = 4;     // the letter field of a drive: 3 characters are kept
constexpr int kUncNameWidth = 257;       // a drive's network name
constexpr int kSpaceNameWidth = 33;      // a space's name in 1070 and 1071
constexpr int kFileNameWidth = 260;      // the bad file name of a file snapshot
constexpr int kSkippedTextWidth = 257;   // the text of 1090 that the console does not use

// One drive of 1068. The total comes before the free room.
enum DriveField { kDriveLetter, kDriveTotalKb, kDriveFreeKb, kDriveUncName };
AGENT_API extern const Layout kDriveRecord;

// One database name of 1089 and 1071.
enum DatabaseField { kDatabaseName };
AGENT_API extern const Layout kDatabaseRecord;

// The head of 1071 up to its count, which is read only when the status is 0.
enum SpaceDatabasesField { kSpaceDatabasesStatus, kSpaceDatabasesSpace };
AGENT_API extern const Layout kSpaceDatabasesHead;
enum CountField { kCount };
AGENT_API extern const Layout kCountField;

// The request of the databases of one space (1070): its original name.
enum SpaceNameField { kSpaceName };
AGENT_API extern const Layout kSpaceNameRequest;

// Requests of the reports: the database of a schema (1108), the file type of a
// file snapshot (1110), two values of a configuration adjustment (1114, 1115).
enum SchemaRequestField { kSchemaDatabase };
AGENT_API extern const Layout kSchemaRequest;
enum FileTypeField { kFileType };
AGENT_API extern const Layout kFileTypeRequest;
enum AdjustField { kAdjustFirst, kAdjustSecond };
AGENT_API extern const Layout kAdjustRequest;

// The heads of the pushed reports before their text block: 1088, 1090, and
// 1091/1092 (the status alone, kStatusHead).
enum SchemaReportField { kSchemaReportStatus, kSchemaReportDatabase };
AGENT_API extern const Layout kSchemaReportHead;
enum FileReportField { kFileReportStatus, kFileReportType, kFileReportBadName, kFileReportSkipped };
AGENT_API extern const Layout kFileReportHead;
// The length L that starts a report text block; the text (tagged, of width L) follows.
enum TextBlockField { kTextLength };
AGENT_API extern const Layout kTextBlockHead;

}  // namespace layout
