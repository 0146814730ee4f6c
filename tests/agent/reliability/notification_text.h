// What a console sees of the agent's records and notifications, in words, so
// that two outcomes can be compared whole. A report's file is read (and then
// deleted): its name changes from one report to the next, its text does not.
#pragma once
#include <windows.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "agent/admagent.h"
#include "agent/services/reports/report_results.h"

// Turns records and posted notifications into one-line strings that tests compare or parse.
// NotificationText picks the record type by message number, casts the message parameters to it,
// and hands nested lists and records to the smaller helpers. Those helpers only read, so the
// records stay with the caller, which must free them after the text is built. Report files are the
// exception: their text is taken and the file deleted, so a notification naming one can be put
// into words only once.
inline std::string ListText(const CStringArray* names) {
  // A null list gives "none" and an empty one "[]", so a comparison tells them apart.
  if (!names) return "none";
  std::string text = "[";
  for (int i = 0; i < names->GetSize(); ++i)
    text += std::string(i ? "," : "") + static_cast<const char*>(names->GetAt(i));
  return text + "]";
}

inline std::string SessionText(const Session& s) {
  std::ostringstream out;
  // The statement may be null, and a null char pointer must not be streamed, so "-" takes its
  // place.
  out << "session " << s.GetSessionID() << " " << s.GetUserNameA() << " " << s.GetResourceOwner() << " "
      << s.GetTimeDate() << " " << (s.GetSqlStatement() ? s.GetSqlStatement() : "-");
  return out.str();
}

inline std::string AlertText(const Alert* a) {
  if (!a) return "no alert";
  std::ostringstream out;
  out << "alert " << a->GetUniqueID() << " " << a->GetType() << " " << a->GetCategory() << " '" << a->GetMiscStr()
      << "' " << a->GetMiscLong() << " " << a->GetTimeDate();
  return out.str();
}

inline std::string SetupText(AlertSetup* s) {
  std::ostringstream out;
  out << "setup " << s->GetAlertType() << " " << s->GetEnabled() << " " << s->GetMiscInt() << " "
      << s->GetAlertCondition() << " '" << s->GetExecute() << "' " << ListText(s->GetPanicUsers());
  return out.str();
}

inline std::string StorageText(const Storage* s) {
  std::ostringstream out;
  out << "storage " << s->GetPath() << "|" << s->GetOriginalPath() << "|" << s->GetOriginalPathCodeset() << " "
      << s->GetTotSize() << "/" << s->GetFreeSize() << " mirror " << s->GetMirrorPath();
  return out.str();
}

inline std::string SpaceText(Space* s) {
  std::ostringstream out;
  // The casts make type and mirrored print as numbers, even if a getter returns a character type.
  out << "space " << s->GetName() << "|" << s->GetOriginalName() << "|" << s->GetOriginalNameCodeset() << " type "
      << static_cast<int>(s->GetType()) << " mirrored " << static_cast<int>(s->GetMirrored()) << " multiple "
      << s->GetPageSizeMultiple() << " " << s->GetSizeTotal() << "/" << s->GetSizeFree() << " " << s->GetPath();
  return out.str();
}

// Calls text on each element and joins the results: two elements giving a and b become "{a; b}",
// an empty list "{}". The callable must accept what GetAt returns and give a std::string, since
// the separator before it is a plain char pointer.
template <class List, class Text>
std::string EachText(List* list, Text text) {
  if (!list) return "none";
  std::string all = "{";
  for (int i = 0; i < list->GetSize(); ++i) all += (i ? "; " : "") + text(list->GetAt(i));
  return all + "}";
}

inline std::string DriveText(const Drive* d) {
  std::ostringstream out;
  out << "drive " << d->GetDriveLetter() << "|" << d->GetUNCName() << " " << d->GetTotalKb() << "/" << d->GetFreeKb();
  return out.str();
}

// The text of a report's file, which is deleted.
inline std::string ReportFileText(const char* path) {
  // Without a name there is nothing to read or delete.
  if (!path || !path[0]) return "no file";
  std::string text;
  {
    // Binary mode keeps carriage returns in the text. The inner block closes the stream before
    // DeleteFileA, because Windows normally refuses to delete a file that is still open this way.
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  DeleteFileA(path);
  // A file that could not be opened also ends up here, as "file ''".
  return "file '" + text + "'";
}

inline std::string NotificationText(const MSG& msg, bool rawEngineState) {
  std::ostringstream out;
  out << msg.message;
  // Only a cast, so it is harmless for messages whose wParam is a number, as long as their case
  // does not use name. Pass rawEngineState as true only for kNotifyEngineState, since the other
  // cases would stream a null name.
  const char* name = rawEngineState ? nullptr : reinterpret_cast<const char*>(msg.wParam);
  switch (msg.message) {
    case WM_DBSERVER_DISCONNECTED: out << " lost " << name; break;
    case kNotifyEngineState:
    case kNotifyEngineStateChange:
      if (rawEngineState) {
        out << " raw " << msg.wParam << " " << msg.lParam;
      } else {
        auto* r = reinterpret_cast<EngineUpdate*>(msg.lParam);
        out << " " << name << " state " << r->GetState() << " status " << r->GetStatus();
      }
      break;
    case kNotifyConnectedUsers: {
      auto* r = reinterpret_cast<ConnectedUsersUpdate*>(msg.lParam);
      out << " " << name << " " << ListText(r->GetConnectedUsers()) << " status " << r->GetStatus();
      break;
    }
    case kNotifySessions: {
      auto* r = reinterpret_cast<SessionsUpdate*>(msg.lParam);
      // The list holds pointers while SessionText takes a reference, hence the lambda.
      out << " " << name << " " << EachText(r->GetSessionList(), [](Session* s) { return SessionText(*s); })
          << " status " << r->GetStatus();
      break;
    }
    case kNotifyNewAlert: {
      auto* r = reinterpret_cast<NewAlertUpdate*>(msg.lParam);
      out << " " << name << " " << AlertText(r->GetAlert()) << " status " << r->GetStatus();
      break;
    }
    case kNotifyAlertCleared: {
      auto* r = reinterpret_cast<AlertClearUpdate*>(msg.lParam);
      out << " " << name << " cleared " << r->GetAlertID() << " status " << r->GetStatus();
      break;
    }
    case kNotifySpaces: {
      auto* r = reinterpret_cast<SpacesUpdate*>(msg.lParam);
      out << " " << name << " " << EachText(r->GetSpaceList(), SpaceText) << " status " << r->GetStatus();
      break;
    }
    case kNotifyStorages: {
      auto* r = reinterpret_cast<StorageUpdate*>(msg.lParam);
      out << " " << name << " " << r->GetSpaceName() << " " << EachText(r->GetStorageList(), StorageText) << " status "
          << r->GetStatus();
      break;
    }
    case kNotifyMachineInfo:
    case kNotifySystemStatistics: {
      auto* r = reinterpret_cast<ReportResult*>(msg.lParam);
      out << " " << name << " status " << r->GetStatus() << " " << ReportFileText(r->GetTemporaryName());
      break;
    }
    case kNotifyFileSnapshot: {
      auto* r = reinterpret_cast<FileSnapshotResult*>(msg.lParam);
      out << " " << name << " status " << r->GetStatus() << " type " << r->GetFileType() << " bad '"
          << r->GetBadFileName() << "' " << ReportFileText(r->GetTemporaryName());
      break;
    }
    case kNotifyDbSchema: {
      auto* r = reinterpret_cast<DBSchemaResult*>(msg.lParam);
      out << " " << name << " status " << r->GetStatus() << " database " << r->GetDatabaseName() << " "
          << ReportFileText(r->GetTemporaryName());
      break;
    }
    // Both parameters are plain numbers here: file 2 failing with status 7013 reads "1139 2 7013",
    // which a test parses back with sscanf.
    case kNotifyBackupProgress: out << " " << msg.wParam << " " << msg.lParam; break;
    // lParam is the status itself, not a pointer to a record.
    case kNotifyBackupQueue: out << " " << name << " status " << msg.lParam; break;
    // An unlisted number keeps its place in the text, and its parameters are not touched because
    // their meaning is unknown.
    default: out << " ?";
  }
  return out.str();
}
