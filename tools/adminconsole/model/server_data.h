// What the console knows of one server: copies of what the agent handed it
// (identity, engine state, users, sessions, alerts and their setups, spaces
// and storages, backups, databases, reports). The views read it; only the
// server's model changes it.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "model/owned_list.h"

struct ServerIdentity {
  CString agentVersion;
  CString dbmsVersion;
  CString serverType;
  CString user;     // logged in as; empty without a login
  CString machine;  // asked of the Server Agent once connected
  int opSys = 0;
  bool version2 = false;
};

struct BackupEntry {
  int first = 0, second = 0, third = 0, fourth = 0, fifth = 0;
  CString firstText, secondText;
};

struct HistoryEntry {
  int first = 0;
  int value = 0;  // what cfCancelBar takes
  int third = 0;
  CString text;
};

struct BackupState {
  std::vector<BackupEntry> queue;
  std::vector<HistoryEntry> history;
  int requestID = 0;        // the utility's value for the last request this console made; 0: none
  int progressStatus = -1;  // of its last progress report; -1: none yet
  int progress = 0;         // percent
  int continuous = -1;      // continuous log backup running; -1: not known
  int autoLog = -1;         // automatic log backup value; -1: not known
};

// The copy of the critical files into a folder.
struct FileCopy {
  bool running = false;
  int filesDone = 0;  // 0 to 3
  int failure = 0;    // the code of a failed file (low 16 bits the kind), 0: none
  CString folder;
};

// One of the four reports.
struct ReportText {
  bool asked = false;
  bool arrived = false;
  int status = 0;
  CString text;
};

// Replaces the strings of to by copies of from's (null: none).
void CopyStrings(const CStringArray* from, CStringArray& to);

enum ReportKind { kSchemaReport, kConfigurationReport, kMachineReport, kStatisticsReport, kReportKinds };

class ServerData {
 public:
  // Forgets everything a connection brought (identity and lists).
  void Clear();
  // The storages of a space (null: none known).
  const OwnedList<Storage>* StoragesOf(const char* space) const;

  ServerIdentity identity;
  int engineState = -1;  // -1: not known
  CStringArray users;
  OwnedList<Session> sessions;
  OwnedList<Alert> alerts;
  OwnedList<AlertSetup> setups;
  OwnedList<Space> spaces;
  std::map<std::string, OwnedList<Storage>> storages;
  CStringArray databases;
  BackupState backup;
  FileCopy files;
  ReportText reports[kReportKinds];
  int mirrorStatus = -1;  // -1: not known
};
