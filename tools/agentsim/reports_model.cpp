/*
 * Answers each report request at once with a status and leaves the report itself to a second
 * thread. A handler builds the whole payload and Queue appends it to pending_; PushLoop takes
 * entries from the front and hands them to the simulator. mutex_ guards the settings, counters and
 * queue that the handlers, the setters and that thread share, and changed_ wakes the thread.
 * Because a payload is built at request time, later setter calls affect only later requests.
 */
#include "reports_model.h"

#include <algorithm>
#include <chrono>

#include "agent/core/wire.h"
#include "agent/core/wire_cursor.h"
#include "payload_bytes.h"

namespace agentsim {

namespace {

// The codes from 1108 up arrive as requests. The four from 1088 to 1092 are the ones reports are
// pushed with, and they are also the keys of texts_ and failures_.
enum Code {
  kSchema = 1108, kFile = 1110, kMachine = 1111, kCancel = 1112, kStatistics = 1113,
  kBuffers = 1114, kLocks = 1115, kMirror = 1116,
  kSchemaReport = 1088, kFileReport = 1090, kMachineReport = 1091, kStatisticsReport = 1092,
};

// How long a report takes to be pushed after its request.
constexpr auto kReportDelay = std::chrono::milliseconds(50);
constexpr int kFileNameWidth = 260;
constexpr int kSkippedWidth = 257;

}  // namespace

ReportsModel::ReportsModel(Simulator& simulator, std::string serverName)
    : sim_(simulator), server_(std::move(serverName)) {
  texts_[kSchemaReport] = "CREATE TABLE accounts (id INTEGER);\nCREATE INDEX accounts_id ON accounts (id);\n";
  texts_[kFileReport] = "# orvconfig\nBUFFERS 2000\nLOCKS 40000\n";
  texts_[kMachineReport] = "Machine: simhost\nProcessors: 4\nMemory: 8192 MB\n";
  texts_[kStatisticsReport] = "Reads: 120455\nWrites: 3310\nCommits: 998\n";
  sim_.Handle(kSchema, [this](const Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Without an override the request's own field is echoed, cut at TaggedWidth bytes; a shorter
    // payload is echoed as it is, without padding.
    std::string field = schemaOverride_ ? Text(schemaName_, kNameWidth, schemaLocale_)
                                        : request.payload.substr(0, static_cast<size_t>(TaggedWidth(kNameWidth, tags_)));
    Queue(kSchemaReport, field);
    return Reply::Status(0);
  });
  sim_.Handle(kFile, [this](const Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The head is the request's first integer (0 when the payload has under 4 bytes), the bad file
    // name and an empty field of 257 bytes. With tags on, both text fields get a tag of their own.
    Queue(kFileReport, Ints({IntAt(request.payload, 0)}) + Text(badFileName_, kFileNameWidth, "") +
                           Text("", kSkippedWidth, ""));
    return Reply::Status(0);
  });
  for (auto codes : {std::make_pair(kMachine, kMachineReport), std::make_pair(kStatistics, kStatisticsReport)}) {
    int32_t pushed = codes.second;
    sim_.Handle(codes.first, [this, pushed](const Request&) {
      std::lock_guard<std::mutex> lock(mutex_);
      Queue(pushed, "");
      return Reply::Status(0);
    });
  }
  sim_.Handle(kCancel, [this](const Request&) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++cancels_;
    // Drops only what is still queued: a report that PushLoop has already taken out is pushed all
    // the same.
    pending_.clear();
    return Reply::Status(0);
  });
  sim_.Handle(kMirror, [this](const Request&) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Reply::Status(0, Ints({mirrorStatus_}));
  });
  for (auto entry : {std::make_pair(kBuffers, &buffers_), std::make_pair(kLocks, &locks_)}) {
    // Captured by value: the pair is gone after the loop, but the pointer aims at a member and
    // stays good.
    Adjustment* kept = entry.second;
    sim_.Handle(entry.first, [this, kept](const Request& request) {
      std::lock_guard<std::mutex> lock(mutex_);
      kept->first = IntAt(request.payload, 0);
      kept->second = IntAt(request.payload, 4);
      ++kept->count;
      return Reply::Status(0);
    });
  }
  // Started last, because the thread uses the members set up before it.
  pusher_ = std::thread([this] { PushLoop(); });
}

ReportsModel::~ReportsModel() {
  {
    // Set under the mutex, so that the thread cannot miss it between testing the flag and going to
    // wait. Queued reports are then given up, and join waits for a push under way.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  pusher_.join();
}

void ReportsModel::SetTexts(bool tags, const std::string& serverLocale) {
  std::lock_guard<std::mutex> lock(mutex_);
  tags_ = tags;
  serverLocale_ = serverLocale;
}

void ReportsModel::SetReportText(int32_t pushCode, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  texts_[pushCode] = text;
}

void ReportsModel::FailReport(int32_t pushCode, int32_t status) {
  std::lock_guard<std::mutex> lock(mutex_);
  failures_[pushCode] = status;
}

void ReportsModel::SetSchemaDatabase(const std::string& name, const std::string& locale) {
  std::lock_guard<std::mutex> lock(mutex_);
  schemaOverride_ = true;
  schemaName_ = name;
  schemaLocale_ = locale;
}

void ReportsModel::SetBadFileName(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  badFileName_ = name;
}

void ReportsModel::Hold() {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = true;
}

void ReportsModel::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
  }
  changed_.notify_all();
}

int ReportsModel::Cancels() {
  std::lock_guard<std::mutex> lock(mutex_);
  return cancels_;
}

void ReportsModel::SetMirrorStatus(int32_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  mirrorStatus_ = value;
}

ReportsModel::Adjustment ReportsModel::LastBuffers() {
  std::lock_guard<std::mutex> lock(mutex_);
  return buffers_;
}

ReportsModel::Adjustment ReportsModel::LastLocks() {
  std::lock_guard<std::mutex> lock(mutex_);
  return locks_;
}

// Builds a fixed-width field: the tag first when tags are on, then the text cut or NUL-padded to
// width. The width excludes the tag, and a text that fills it has no closing NUL. The caller must
// hold mutex_.
std::string ReportsModel::Text(const std::string& text, int width, const std::string& locale) {
  std::string field;
  if (tags_) {
    field.assign(kLocaleWidth, '\0');
    CopyField(&field[0], (locale.empty() ? serverLocale_ : locale).c_str(), kLocaleWidth);
  }
  std::string plain(static_cast<size_t>(width), '\0');
  plain.replace(0, std::min(text.size(), plain.size()), text.substr(0, plain.size()));
  return field + plain;
}

// The whole payload of a report: status, its head, and (status 0) the text block.
std::string ReportsModel::Report(int32_t code, std::string head) {
  auto failure = failures_.find(code);
  if (failure != failures_.end() && failure->second != 0) return Ints({failure->second}) + head;
  const std::string& text = texts_[code];
  // Counts the closing NUL but not the tag. The 40 bytes of the default statistics text give 41,
  // and padding to that width is what adds the NUL.
  int32_t length = static_cast<int32_t>(text.size()) + 1;
  return Ints({0}) + head + Ints({length}) + Text(text, length, "");
}

void ReportsModel::Queue(int32_t code, std::string head) {
  pending_.push_back(Pending{code, Report(code, std::move(head))});
  changed_.notify_all();
}

void ReportsModel::PushLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (pending_.empty() || held_) {
      // No timeout: Queue, Release and the destructor must notify, or the thread sleeps on.
      changed_.wait(lock);
      continue;
    }
    // A moment after the request, so that its reply goes first.
    changed_.wait_for(lock, kReportDelay, [this] { return stopping_; });
    // The mutex was free during the delay, so a cancel may have emptied the queue or Hold may have
    // been called; front() on an empty deque would be undefined.
    if (stopping_ || held_ || pending_.empty()) continue;
    Pending next = pending_.front();
    pending_.pop_front();
    // Pushed without the mutex, so handlers and setters need not wait for it. The entry was copied
    // out first, as a cancel may clear the queue meanwhile.
    lock.unlock();
    sim_.Push(next.code, server_, next.payload);
    lock.lock();
  }
}

}  // namespace agentsim
