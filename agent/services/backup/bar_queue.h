// The request queue of a server's backup-and-restore utility as the agent and
// the console keep it: entries of five values and two texts, whose meaning
// belongs to the utility.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/services/backup/backup_entry_list.h"
#include "framework/cstring.h"

class AGENT_API BarQueueEntry : public CObject {
 public:
  // A new entry: first value -1, the others 0, the texts empty.
  explicit BarQueueEntry(int taggedStrings = 0);
  BarQueueEntry(const BarQueueEntry& other);
  BarQueueEntry& operator=(const BarQueueEntry& other);
  ~BarQueueEntry() override;

  int GetFirstValue() const { return firstValue; }
  int GetSecondValue() const { return secondValue; }
  int GetThirdValue() const { return thirdValue; }
  int GetFourthValue() const { return fourthValue; }
  int GetFifthValue() const { return fifthValue; }
  const CString& GetFirstText() const { return firstText; }
  const CString& GetSecondText() const { return secondText; }
  int GetTaggedStrings() const { return taggedStrings; }

  void SetValues(int first, int second, int third, int fourth, int fifth);
  void SetTexts(const char* first, const char* second);

 private:
  int firstValue;
  int fourthValue;
  int fifthValue;
  int secondValue;
  CString firstText;
  CString secondText;
  int thirdValue;
  int taggedStrings;
};

class AGENT_API BarQueue : public BackupEntryList<BarQueueEntry> {
 public:
  explicit BarQueue(int taggedStrings = 0);
  ~BarQueue() override;
};
