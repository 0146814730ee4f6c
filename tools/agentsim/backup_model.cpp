/*
 * Plays the backup side of a server for the simulator: a queue of backups, their history, two
 * settings and three critical files sent in pieces. Install registers a handler per request
 * number, and the setters and Advance, Complete and the Push methods let a caller steer what a
 * client sees. All state is shared between both sides under mutex_. The mutex is not recursive, so
 * pushes happen after it is released, and QueuePayload and HistoryPayload expect the caller to
 * hold it.
 */
#include "backup_model.h"

#include "agent/core/wire.h"
#include "agent/core/wire_cursor.h"
#include "payload_bytes.h"

namespace agentsim {

namespace {

constexpr int kFileNameWidth = 260;
constexpr int kLongChunkExtra = 16;
constexpr int kExtraChunkSize = 8;

// The NUL-terminated text at offset (empty when none ends there), and where the
// next begins.
std::string TextAt(const std::string& payload, size_t* offset) {
  // From offset 0, "ab" NUL "cd" NUL gives "ab" and moves the offset to 3; the next call gives
  // "cd" and moves it to 6.
  size_t end = payload.find('\0', *offset);
  if (end == std::string::npos) {
    *offset = payload.size();
    return std::string();
  }
  std::string text = payload.substr(*offset, end - *offset);
  *offset = end + 1;
  return text;
}

std::string Terminated(const std::string& text) { return text + std::string(1, '\0'); }

// Repeatable contents that differ by seed: seed 1 starts b, i, p, w, d. As 7 and 26 share no
// factor, all 26 letters occur before the pattern repeats, so a misplaced piece shows up in a
// comparison.
std::string Pattern(size_t size, int seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + static_cast<size_t>(seed)) % 26);
  return bytes;
}

}  // namespace

BackupModel::BackupModel(Simulator& simulator, std::string serverName)
    : sim_(simulator), server_(std::move(serverName)) {
  files_[0] = CriticalFile{"orvane.ctl", Pattern(1000, 1)};
  files_[1] = CriticalFile{"orvane.log", Pattern(10000, 2)};
  files_[2] = CriticalFile{"orvconfig.dat", Pattern(25000, 3)};
  // Comes last, so the files are in place before a request can be answered.
  Install();
}

void BackupModel::Install() {
  // Queues the backup and answers with its new id. The texts start at byte 16, after the integers,
  // and arrive in the reverse of the order in which QueuePayload writes them.
  sim_.Handle(1120, [this](const Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    lastInvoke_ = request.payload;
    size_t at = 16;
    std::string second = TextAt(request.payload, &at);
    std::string first = TextAt(request.payload, &at);
    int32_t id = nextRequestId_++;
    queue_.push_back(QueueEntry{id, IntAt(request.payload, 0), 0, 0, IntAt(request.payload, 12), first, second});
    return Reply::Status(0, Ints({id}));
  });
  sim_.Handle(1122, [this](const Request&) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (listRefusal_) return Reply::Status(listRefusal_);
    // Asking for the queue also turns its updates on again; a refused request leaves them as they
    // were.
    queueUpdatesStopped_ = false;
    return Reply::Status(0, QueuePayload());
  });
  sim_.Handle(1128, [this](const Request&) {
    std::lock_guard<std::mutex> lock(mutex_);
    queueUpdatesStopped_ = true;
    return Reply::Status(0);
  });
  // Only notes the value for CancelledValues; the queue keeps its entries.
  sim_.Handle(1130, [this](const Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_.push_back(IntAt(request.payload, 0));
    return Reply::Status(0);
  });
  sim_.Handle(1132, [this](const Request&) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (listRefusal_) return Reply::Status(listRefusal_);
    return Reply::Status(0, HistoryPayload());
  });
  sim_.Handle(1134, [this](const Request&) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Reply::Status(0, Ints({continuousBackup_}));
  });
  sim_.Handle(1139, [this](const Request&) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Reply::Status(0, Ints({autoLogBackup_}));
  });
  sim_.Handle(1141, [this](const Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    autoLogBackup_ = IntAt(request.payload, 0);
    return Reply::Status(0);
  });
  // Registered without taking the lock, because AnswerFileRequest locks for itself and pushes
  // pieces afterwards.
  sim_.Handle(1136, [this](const Request& request) { return AnswerFileRequest(request); });
}

void BackupModel::SetQueue(const std::vector<QueueEntry>& queue) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_ = queue;
}

std::vector<BackupModel::QueueEntry> BackupModel::Queue() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_;
}

void BackupModel::SetHistory(const std::vector<HistoryEntry>& history) {
  std::lock_guard<std::mutex> lock(mutex_);
  history_ = history;
}

// Applies to the queue and the history alike; 0 lets both be answered again.
void BackupModel::RefuseLists(int status) {
  std::lock_guard<std::mutex> lock(mutex_);
  listRefusal_ = status;
}

void BackupModel::SetContinuousBackup(int32_t running) {
  std::lock_guard<std::mutex> lock(mutex_);
  continuousBackup_ = running;
}

void BackupModel::SetAutoLogBackup(int32_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  autoLogBackup_ = value;
}

size_t BackupModel::HistoryCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return history_.size();
}

int32_t BackupModel::AutoLogBackup() {
  std::lock_guard<std::mutex> lock(mutex_);
  return autoLogBackup_;
}

std::string BackupModel::LastInvokePayload() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastInvoke_;
}

// Reports progress on the entry at the front of the queue, first as a progress push and then as
// the whole queue. With an empty queue it returns false and pushes nothing.
bool BackupModel::Advance(int32_t percent) {
  {
    // The inner block ends the lock before the pushes, since PushQueueChange locks the mutex
    // itself.
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return false;
    queue_.front().third = 1;
    queue_.front().fourth = percent;
  }
  PushProgress(4, percent);
  PushQueueChange();
  return true;
}

bool BackupModel::Complete() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return false;
    const QueueEntry& done = queue_.front();
    // The history entry is built before the erase, which would leave the reference done without
    // its entry.
    history_.push_back(HistoryEntry{done.first, done.first, done.second, done.firstText + " done"});
    queue_.erase(queue_.begin());
  }
  PushProgress(0, 0);
  PushQueueChange();
  return true;
}

void BackupModel::PushProgress(int32_t status, int32_t value) { sim_.Push(1126, server_, Ints({status, value})); }

// Sends a status alone, under the same number as PushQueueChange, which puts status 0 in front of
// the queue. Unlike that method it also sends while updates are stopped.
void BackupModel::PushQueueStatus(int32_t status) { sim_.Push(1127, server_, Ints({status})); }

void BackupModel::PushQueueChange() {
  std::string payload;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queueUpdatesStopped_) return;
    payload = Ints({0}) + QueuePayload();
  }
  sim_.Push(1127, server_, payload);
}

bool BackupModel::QueueUpdatesStopped() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queueUpdatesStopped_;
}

std::vector<int32_t> BackupModel::CancelledValues() {
  std::lock_guard<std::mutex> lock(mutex_);
  return cancelled_;
}

// The number of entries, then for each one five integers and two NUL-terminated texts. The caller
// must hold mutex_.
std::string BackupModel::QueuePayload() {
  std::string payload = Ints({static_cast<int32_t>(queue_.size())});
  for (const QueueEntry& e : queue_)
    payload += Ints({e.first, e.second, e.third, e.fourth, e.fifth}) + Terminated(e.firstText) +
               Terminated(e.secondText);
  return payload;
}

std::string BackupModel::HistoryPayload() {
  std::string payload = Ints({static_cast<int32_t>(history_.size())});
  for (const HistoryEntry& e : history_) payload += Ints({e.first, e.second, e.third}) + Terminated(e.text);
  return payload;
}

// Indexes run from 1 to 3, as in the file requests, and the caller must keep to them. A fault set
// earlier for the file remains.
void BackupModel::SetCriticalFile(int index, const std::string& name, const std::string& contents) {
  std::lock_guard<std::mutex> lock(mutex_);
  files_[index - 1].name = name;
  files_[index - 1].contents = contents;
}

std::string BackupModel::CriticalFileName(int index) {
  std::lock_guard<std::mutex> lock(mutex_);
  return files_[index - 1].name;
}

std::string BackupModel::CriticalFileContents(int index) {
  std::lock_guard<std::mutex> lock(mutex_);
  return files_[index - 1].contents;
}

void BackupModel::SetFileFault(int index, FileFault fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  files_[index - 1].fault = fault;
}

// Must be above 0, because AnswerFileRequest steps through the contents by this amount. A request
// being answered keeps the size it copied.
void BackupModel::SetChunkSize(int bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  chunkSize_ = bytes;
}

void BackupModel::HoldChunks() {
  std::lock_guard<std::mutex> lock(mutex_);
  holding_ = true;
}

void BackupModel::ReleaseChunks() {
  std::vector<std::string> chunks;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    holding_ = false;
    // The held pieces are taken out under the lock and sent without it, in the order they were
    // held; SendChunk needs the mutex to count them.
    chunks.swap(heldChunks_);
  }
  for (const std::string& chunk : chunks) SendChunk(chunk);
}

int BackupModel::PushedChunks() {
  std::lock_guard<std::mutex> lock(mutex_);
  return pushedChunks_;
}

void BackupModel::SendChunk(const std::string& payload) {
  sim_.Push(1138, server_, payload);
  std::lock_guard<std::mutex> lock(mutex_);
  ++pushedChunks_;
}

std::vector<int32_t> BackupModel::RequestedFiles() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requestedFiles_;
}

std::string BackupModel::Chunk(int index, const CriticalFile& file, int32_t total, const std::string& piece) {
  WireWriter name;
  name.PutText(file.name.c_str(), kFileNameWidth);
  // After the name come the file's index, the size of the whole file and the size of this piece,
  // then its bytes.
  return std::string(name.Data(), static_cast<size_t>(name.Size())) +
         Ints({index, total, static_cast<int32_t>(piece.size())}) + piece;
}

void BackupModel::PushChunk(const std::string& payload) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (holding_) {
      heldChunks_.push_back(payload);
      return;
    }
  }
  SendChunk(payload);
}

Reply BackupModel::AnswerFileRequest(const Request& request) {
  int32_t index = IntAt(request.payload, 0);
  CriticalFile file;
  int chunkSize;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Noted before any check, so RequestedFiles also lists refused requests.
    requestedFiles_.push_back(index);
    if (index < 1 || index > 3) return Reply::Status(kFileRefused);
    // A copy, so the file can be changed while its pieces are being made and sent.
    file = files_[index - 1];
    chunkSize = chunkSize_;
  }
  if (file.fault == FileFault::Refuse) return Reply::Status(kFileRefused);
  // The pieces: the first goes in the reply, the others are pushed (each with
  // status 0 in front).
  std::vector<std::string> pieces;
  // The second condition gives an empty file one empty piece, which the reply below needs. A file
  // of 25000 bytes in chunks of 10000 makes pieces of 10000, 10000 and 5000.
  for (size_t at = 0; at < file.contents.size() || pieces.empty(); at += static_cast<size_t>(chunkSize))
    pieces.push_back(file.contents.substr(at, static_cast<size_t>(chunkSize)));
  // Both faults send more than the announced total, which is still taken from the contents: 16
  // extra bytes in the last piece, or 8 in a piece of their own.
  if (file.fault == FileFault::LongChunk) pieces.back() += std::string(kLongChunkExtra, 'x');
  if (file.fault == FileFault::ExtraChunk) pieces.push_back(std::string(kExtraChunkSize, 'y'));
  int32_t total = static_cast<int32_t>(file.contents.size());
  // Runs before the reply is returned; with HoldChunks in force the pieces wait until
  // ReleaseChunks instead.
  for (size_t i = 1; i < pieces.size(); ++i) PushChunk(Ints({0}) + Chunk(index, file, total, pieces[i]));
  return Reply::Status(0, Chunk(index, file, total, pieces[0]));
}

}  // namespace agentsim
