// The fuzzed parsers of the backup service: for each, a valid-looking
// payload to mutate and a run that checks what the parser left behind.
#include <functional>
#include <string>
#include <vector>

#include "agent/admagent.h"
#include "agent/services/backup/backup_parsers.h"
#include "fuzz_targets.h"
#include "services_messages.h"

namespace fuzz {

namespace {

std::string Terminated(Rng& rng, int maxLength) {
  std::string text = RandomText(rng, maxLength);
  // Now and then a text whose NUL is missing.
  return Pick(rng, 12) == 0 ? text : text + std::string(1, '\0');
}

int32_t Status(Rng& rng) { return Pick(rng, 5) ? 0 : 6001; }

std::string StatusValue(Rng& rng) {
  Bytes b;
  b.Int(Pick(rng, 3) ? (Pick(rng, 2) ? 0 : 4) : 6001);
  if (Pick(rng, 4)) b.Int(static_cast<int32_t>(rng()));
  return b.Str();
}

std::string QueueList(Rng& rng) {
  int n = Pick(rng, 4);
  Bytes b;
  b.Int(Status(rng)).Int(Count(rng, n));
  for (int i = 0; i < n; ++i)
    b.Int(i).Int(1).Int(2).Int(3).Int(4).Raw(Terminated(rng, 40)).Raw(Terminated(rng, 40));
  return b.Str();
}

std::string HistoryList(Rng& rng) {
  int n = Pick(rng, 4);
  Bytes b;
  b.Int(Status(rng)).Int(Count(rng, n));
  for (int i = 0; i < n; ++i) b.Int(i).Int(500 + i).Int(-1).Raw(Terminated(rng, 60));
  return b.Str();
}

std::string Chunk(Rng& rng) {
  std::string data = RandomText(rng, 300);
  Bytes b;
  b.Int(Status(rng));
  std::string name = RandomText(rng, Pick(rng, 10) ? 40 : 300);
  b.Field(name, 260);
  b.Int(Pick(rng, 6) - 1).Int(Pick(rng, 2) ? static_cast<int32_t>(data.size()) : Count(rng, 300));
  b.Int(Count(rng, static_cast<int>(data.size()))).Raw(data);
  return b.Str();
}

// The smallest records: their integers and one NUL per text.
constexpr int kQueueRecordMinimum = 5 * 4 + 2;
constexpr int kHistoryRecordMinimum = 3 * 4 + 1;

// Whether that many records of at least that size fit in the message after
// its header, status and count. (A text whose NUL is missing ends at the next
// record's zero bytes, so a list may hold more records than were written.)
bool Fits(const MessageView& v, int records, int minimum) {
  return records == 0 || static_cast<long long>(records) * minimum <= v.total - 27 - 8;
}

bool ChunkClean(const MessageView& v, int result, const CriticalChunk& chunk, bool pushed) {
  if (result != kParseOk) return chunk.data == nullptr && chunk.length == 0 && chunk.fileName.empty();
  if (chunk.status != 0) return chunk.data == nullptr;
  const char* end = v.message + v.total;
  bool inside = chunk.data >= v.message + 27 + 276 && chunk.length >= 0 && chunk.data + chunk.length <= end;
  bool index = !pushed || (chunk.fileIndex >= 1 && chunk.fileIndex <= 3);
  return inside && index && chunk.fileName.size() < 260;
}

}  // namespace

std::vector<Target> BackupTargets() {
  return {
      {"progress", 1126, [](Rng& rng, bool) { return StatusValue(rng); },
       [](const MessageView& v, bool* clean) {
         int status = 0, value = -7;
         int r = ParseStatusValue(v, 4, &status, &value);
         *clean = r == kParseOk ? (status == 4 || value == 0) : value == 0;
         return r;
       }},
      {"status and value reply", 1134, [](Rng& rng, bool) { return StatusValue(rng); },
       [](const MessageView& v, bool* clean) {
         int status = 0, value = -7;
         int r = ParseStatusValue(v, 0, &status, &value);
         *clean = r == kParseOk ? (status == 0 || value == 0) : value == 0;
         return r;
       }},
      {"queue", 1127, [](Rng& rng, bool) { return QueueList(rng); },
       [](const MessageView& v, bool* clean) {
         BarQueue queue;
         int status = 0;
         int r = ParseBarQueue(v, &status, queue);
         *clean = r == kParseOk ? Fits(v, queue.GetSize(), kQueueRecordMinimum) : queue.GetSize() == 0;
         return r;
       }},
      {"history", 1132, [](Rng& rng, bool) { return HistoryList(rng); },
       [](const MessageView& v, bool* clean) {
         BackupHistory history;
         int status = 0;
         int r = ParseBackupHistory(v, &status, history);
         *clean = r == kParseOk ? Fits(v, history.GetSize(), kHistoryRecordMinimum) : history.GetSize() == 0;
         return r;
       }},
      {"pushed chunk", 1138, [](Rng& rng, bool) { return Chunk(rng); },
       [](const MessageView& v, bool* clean) {
         CriticalChunk chunk;
         int r = ParseCriticalChunk(v, true, &chunk);
         *clean = ChunkClean(v, r, chunk, true);
         return r;
       }},
      {"chunk reply", 1136, [](Rng& rng, bool) { return Chunk(rng); },
       [](const MessageView& v, bool* clean) {
         CriticalChunk chunk;
         int r = ParseCriticalChunk(v, false, &chunk);
         *clean = ChunkClean(v, r, chunk, false) && (r != kParseOk || chunk.status != 0 || chunk.totalSize >= 0);
         return r;
       }},
  };
}

}  // namespace fuzz
