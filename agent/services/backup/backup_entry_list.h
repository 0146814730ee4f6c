// The list base of the backup queue and history: a CObArray that owns its
// entries and carries the server's tagged-strings flag, copied into every entry
// it creates.
#pragma once
#include "framework/collections.h"

template <class Entry>
class BackupEntryList : public CObArray {
 public:
  explicit BackupEntryList(int taggedStrings = 0) : taggedStrings(taggedStrings) {}
  ~BackupEntryList() override { RemoveEntries(); }
  BackupEntryList(const BackupEntryList&) = delete;
  BackupEntryList& operator=(const BackupEntryList&) = delete;

  int GetTaggedStrings() const { return taggedStrings; }
  void SetTaggedStrings(int flag) { taggedStrings = flag; }
  Entry* GetEntry(int index) const { return static_cast<Entry*>(GetAt(index)); }

  // A new entry with the list's flag, appended.
  Entry* NewEntry() {
    Entry* entry = new Entry(taggedStrings);
    Add(entry);
    return entry;
  }
  // Deletes every entry and empties the list.
  void RemoveEntries() {
    for (int i = 0; i < GetSize(); ++i) delete GetEntry(i);
    RemoveAll();
  }
  // Appends a copy of every entry of the other list.
  void AppendCopies(const BackupEntryList& other) {
    for (int i = 0; i < other.GetSize(); ++i) Add(new Entry(*other.GetEntry(i)));
  }
  // Deletes this list's entries and takes over the other's (left empty).
  void TakeOver(BackupEntryList& other) {
    RemoveEntries();
    for (int i = 0; i < other.GetSize(); ++i) Add(other.GetAt(i));
    other.RemoveAll();
  }

 private:
  int taggedStrings;
};
