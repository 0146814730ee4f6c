// The payloads of the backup service, kept as data. Their texts are plain
// NUL-terminated single-byte texts of any length, without locale tags: a record
// is a fixed head of integers (a Layout) followed by a number of such texts,
// each ending at its NUL. The critical-file chunk is a fixed head (with a file
// name field of 260 bytes) followed by the chunk's bytes.
#pragma once
#include <string>

#include "agent/core/agent_api.h"
#include "agent/core/wire_cursor.h"
#include "agent/services/common/layouts.h"

// A record of a fixed head and then textCount NUL-terminated texts.
struct TerminatedLayout {
  const Layout& head;
  int textCount;
};

// Takes the next NUL-terminated text from the reader (its NUL consumed, not
// copied); false, and nothing taken, when no NUL lies inside the bytes left.
AGENT_API bool TakeTerminatedText(WireReader& reader, std::string* text);
// Writes the text and its NUL.
AGENT_API void PutTerminatedText(WireWriter& writer, const char* text);

// One record of a TerminatedLayout inside received bytes: the head (viewed in
// place) and the texts (copied). False, and nothing taken, when the record is
// not whole inside the bytes left.
AGENT_API bool TakeTerminatedRecord(WireReader& reader, const TerminatedLayout& layout, RecordView* head,
                                    std::string* texts);

namespace backup_layout {

// Backup texts are never tagged.
constexpr TextCoding kPlain{false, ""};

// The width of the critical file's name in a chunk.
constexpr int kFileNameWidth = 260;
// The critical files are numbered 1 to 3.
constexpr int kFirstCriticalFile = 1;
constexpr int kCriticalFileCount = 3;


// 1130 (the value to cancel), 1141 (the automatic log backup value) and 1136
// (the index of the critical file asked for): one integer.
enum SingleField { kSingle };
AGENT_API extern const Layout kSingleValue;

// The invoke request (1120): four values, then the second, first and third texts.
enum InvokeField { kOperation, kSecondValue, kThirdValue, kFourthValue };
AGENT_API extern const Layout kInvokeHead;
AGENT_API extern const TerminatedLayout kInvokeRequest;

// One queue record: five values, then the first and second texts.
enum QueueField { kQueueFirst, kQueueSecond, kQueueThird, kQueueFourth, kQueueFifth };
AGENT_API extern const Layout kQueueHead;
AGENT_API extern const TerminatedLayout kQueueRecord;

// One history record: three values, then the text.
enum HistoryField { kHistoryFirst, kHistorySecond, kHistoryThird };
AGENT_API extern const Layout kHistoryHead;
AGENT_API extern const TerminatedLayout kHistoryRecord;

// The critical-file chunk (reply to 1136, pushed 1138), followed by the bytes.
enum ChunkField { kChunkStatus, kChunkFileName, kChunkFileIndex, kChunkTotalSize, kChunkLength };
AGENT_API extern const Layout kChunkHead;

}  // namespace backup_layout
