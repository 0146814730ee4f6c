// The backup history of a server as the agent reads it: entries of three
// values and a text, whose meaning belongs to the backup utility. The second
// value is the 32-bit value that cfCancelBar takes.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/services/backup/backup_entry_list.h"
#include "framework/cstring.h"

// A 32-bit value handed between the history and cfCancelBar.
class AGENT_API BarValue {
 public:
  BarValue(int value = 0) : value(value) {}  // implicit: an integer is a value
  int Get() const { return value; }

 private:
  int value;
};

// An entry of a backup list that has one text.
class AGENT_API BackupTextEntry : public CObject {
 public:
  ~BackupTextEntry() override;
  // The entry's own text (not a copy).
  virtual CString* GetText() = 0;

 protected:
  BackupTextEntry() = default;
  BackupTextEntry(const BackupTextEntry&) = default;
  BackupTextEntry& operator=(const BackupTextEntry&) = default;
};

class AGENT_API BackupHistoryEntry : public BackupTextEntry {
 public:
  // A new entry: first and third values -1, the second 0, the text empty.
  explicit BackupHistoryEntry(int taggedStrings = 0);
  BackupHistoryEntry(const BackupHistoryEntry& other);
  BackupHistoryEntry& operator=(const BackupHistoryEntry& other);
  ~BackupHistoryEntry() override;

  CString* GetText() override;
  int GetFirstValue() const { return firstValue; }
  BarValue GetSecondValue() const { return secondValue; }
  int GetThirdValue() const { return thirdValue; }
  int GetTaggedStrings() const { return taggedStrings; }

  void SetValues(int first, BarValue second, int third);
  void SetText(const char* value);

 private:
  int reserved;
  BarValue secondValue;
  int firstValue;
  CString text;
  int taggedStrings;
  int thirdValue;
};

class AGENT_API BackupHistory : public BackupEntryList<BackupHistoryEntry> {
 public:
  explicit BackupHistory(int taggedStrings = 0);
  ~BackupHistory() override;
};
