/*
 * Holds a server's backup history as plain data: the history parser creates each entry through the
 * list, then fills it with SetValues and SetText, and the list deletes its entries when it goes.
 */
#include "agent/services/backup/backup_history.h"

BackupTextEntry::~BackupTextEntry() = default;

BackupHistoryEntry::BackupHistoryEntry(int flag)
    : reserved(0), secondValue(0), firstValue(-1), taggedStrings(flag), thirdValue(-1) {}

// The copy takes the text and the tagged-strings flag along, whatever list it is later added to.
BackupHistoryEntry::BackupHistoryEntry(const BackupHistoryEntry& other) = default;

BackupHistoryEntry& BackupHistoryEntry::operator=(const BackupHistoryEntry& other) = default;

BackupHistoryEntry::~BackupHistoryEntry() = default;

CString* BackupHistoryEntry::GetText() { return &text; }

void BackupHistoryEntry::SetValues(int first, BarValue second, int third) {
  firstValue = first;
  secondValue = second;
  thirdValue = third;
}

void BackupHistoryEntry::SetText(const char* value) { text = value; }

BackupHistory::BackupHistory(int flag) : BackupEntryList<BackupHistoryEntry>(flag) {}

BackupHistory::~BackupHistory() = default;
