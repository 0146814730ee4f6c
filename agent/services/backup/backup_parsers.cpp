#include "agent/services/backup/backup_parsers.h"

#include <cstring>

#include "agent/services/backup/backup_layouts.h"

namespace {

using namespace backup_layout;

// The smallest record of a terminated layout: its head and one NUL per text.
int MinimumSize(const TerminatedLayout& layout) { return layout.head.Size(false) + layout.textCount; }

// Opens the message and reads a list's head as ReadCount does: the count when
// the status is 0, or, for a list read whatever its status (anyStatus), when the
// status is not -1 and the message goes on after it (one of the status alone is
// an empty list).
bool OpenList(const MessageView& view, const TerminatedLayout& record, bool anyStatus, WireReader* payload,
              int* status, int* count) {
  *count = 0;
  if (!OpenPayload(view, payload, status)) return false;
  bool counted = *status == 0 || (anyStatus && *status != -1 && payload->Remaining() > 4);
  return ReadCount(*payload, kPlain, counted ? 0 : *status, MinimumSize(record), count);
}

// Reads count records into a temporary list, then appends them; a record that
// is not whole drops them all.
template <class List, class Fill>
int ParseList(const MessageView& view, const TerminatedLayout& layout, bool anyStatus, int* status, List& out,
              Fill fill) {
  WireReader payload(nullptr, 0);
  int count = 0;
  if (!OpenList(view, layout, anyStatus, &payload, status, &count)) return Malformed(status);
  List read(out.GetTaggedStrings());
  std::string texts[2];
  for (int i = 0; i < count; ++i) {
    RecordView head(layout.head, kPlain);
    if (!TakeTerminatedRecord(payload, layout, &head, texts)) return Malformed(status);
    fill(head, texts, *read.NewEntry());
  }
  for (int i = 0; i < read.GetSize(); ++i) out.Add(read.GetAt(i));
  read.RemoveAll();
  return kParseOk;
}

}  // namespace

int ParseBarQueue(const MessageView& view, int* status, BarQueue& queue) {
  return ParseList(view, kQueueRecord, false, status, queue,
                   [](const RecordView& head, const std::string* texts, BarQueueEntry& entry) {
                     entry.SetValues(head.Int(kQueueFirst), head.Int(kQueueSecond), head.Int(kQueueThird),
                                     head.Int(kQueueFourth), head.Int(kQueueFifth));
                     entry.SetTexts(texts[0].c_str(), texts[1].c_str());
                   });
}

int ParseBackupHistory(const MessageView& view, int* status, BackupHistory& history) {
  return ParseList(view, kHistoryRecord, true, status, history,
                   [](const RecordView& head, const std::string* texts, BackupHistoryEntry& entry) {
                     entry.SetValues(head.Int(kHistoryFirst), BarValue(head.Int(kHistorySecond)),
                                     head.Int(kHistoryThird));
                     entry.SetText(texts[0].c_str());
                   });
}

int ParseCriticalChunk(const MessageView& view, bool pushed, CriticalChunk* chunk) {
  *chunk = CriticalChunk{0, std::string(), 0, 0, 0, nullptr};
  WireReader payload(nullptr, 0);
  if (!OpenPayload(view, &payload, &chunk->status)) return Malformed(&chunk->status);
  if (chunk->status != 0) return kParseOk;
  RecordView head(kChunkHead, kPlain);
  if (!head.Take(payload)) return Malformed(&chunk->status);
  const char* name = head.At(kChunkFileName);
  const void* end = memchr(name, '\0', kFileNameWidth);
  int index = head.Int(kChunkFileIndex);
  int total = head.Int(kChunkTotalSize);
  int length = head.Int(kChunkLength);
  bool indexValid = !pushed || (index >= kFirstCriticalFile && index < kFirstCriticalFile + kCriticalFileCount);
  const char* data = payload.Take(length);
  if (!end || !indexValid || (!pushed && total < 0) || !data) {
    *chunk = CriticalChunk{0, std::string(), 0, 0, 0, nullptr};
    return Malformed(&chunk->status);
  }
  chunk->fileName.assign(name, static_cast<size_t>(static_cast<const char*>(end) - name));
  chunk->fileIndex = pushed ? index : 0;
  chunk->totalSize = pushed ? 0 : total;
  chunk->length = length;
  chunk->data = data;
  return kParseOk;
}
