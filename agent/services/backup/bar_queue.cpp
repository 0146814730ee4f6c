/*
 * Stores the utility's request queue as entries of five values and two texts. The parser fills new
 * entries, and copies of them go to the console, so the console's list and the service's own never
 * share an entry.
 */
#include "agent/services/backup/bar_queue.h"

BarQueueEntry::BarQueueEntry(int flag)
    : firstValue(-1), fourthValue(0), fifthValue(0), secondValue(0), thirdValue(0), taggedStrings(flag) {}

// Copies field by field, as the assignment below does: a new field has to be added to both, or
// copies handed to the console lose it.
BarQueueEntry::BarQueueEntry(const BarQueueEntry& other)
    : CObject(),
      firstValue(other.firstValue),
      fourthValue(other.fourthValue),
      fifthValue(other.fifthValue),
      secondValue(other.secondValue),
      firstText(other.firstText),
      secondText(other.secondText),
      thirdValue(other.thirdValue),
      taggedStrings(other.taggedStrings) {}

BarQueueEntry& BarQueueEntry::operator=(const BarQueueEntry& other) {
  firstValue = other.firstValue;
  fourthValue = other.fourthValue;
  fifthValue = other.fifthValue;
  secondValue = other.secondValue;
  firstText = other.firstText;
  secondText = other.secondText;
  thirdValue = other.thirdValue;
  taggedStrings = other.taggedStrings;
  return *this;
}

BarQueueEntry::~BarQueueEntry() = default;

// Arguments follow the order of the wire record, not the order in which the constructors list the
// fields.
void BarQueueEntry::SetValues(int first, int second, int third, int fourth, int fifth) {
  firstValue = first;
  secondValue = second;
  thirdValue = third;
  fourthValue = fourth;
  fifthValue = fifth;
}

void BarQueueEntry::SetTexts(const char* first, const char* second) {
  firstText = first;
  secondText = second;
}

BarQueue::BarQueue(int flag) : BackupEntryList<BarQueueEntry>(flag) {}

BarQueue::~BarQueue() = default;
