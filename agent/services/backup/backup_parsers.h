// The parsers of the backup service's replies and pushed messages: pure
// functions over one whole received message (header and payload). Every count,
// text and length is checked against the bytes received; a message that does
// not hold what it announces gives kParseMalformed and adds nothing to the
// outputs. A message whose status is not 0 is well formed with its status
// alone (the lists then get nothing).
#pragma once
#include <string>

#include "agent/core/agent_api.h"
#include "agent/services/backup/backup_history.h"
#include "agent/services/backup/bar_queue.h"
#include "agent/services/common/parsers.h"

// The queue (reply to 1122, pushed 1127): the records appended to the queue,
// each entry with the queue's flag.
AGENT_API int ParseBarQueue(const MessageView& view, int* status, BarQueue& queue);
// The history (reply to 1132): the records appended to the history. They are
// read whatever the status, except -1; a reply of a status alone holds none.
AGENT_API int ParseBackupHistory(const MessageView& view, int* status, BackupHistory& history);

// One chunk of a critical file. data points into the message (length bytes).
struct CriticalChunk {
  int status;
  std::string fileName;
  int fileIndex;
  int totalSize;
  int length;
  const char* data;
};
// A chunk (reply to 1136, pushed 1138); with a status other than 0 only the
// status is read. The name must end inside its field, the length must be 0 or
// more and lie inside the message; a pushed chunk's file index must be 1 to 3
// and a reply's total size 0 or more (a reply's index is not read).
AGENT_API int ParseCriticalChunk(const MessageView& view, bool pushed, CriticalChunk* chunk);
