// A model of a server's backup-and-restore utility: a request queue that
// advances (pushing request progress 1126 and queue changes 1127), a backup
// history, the continuous and automatic log backup values, cancel, and three
// critical files delivered as a first chunk in the reply to 1136 and the rest
// as pushed chunks 1138. Faults for the tests: an excess chunk, a chunk longer
// than what is left, a refused file request, any file name.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "simulator.h"

namespace agentsim {

class BackupModel {
 public:
  // Installs the handlers on the simulator; messages name serverName.
  BackupModel(Simulator& simulator, std::string serverName);
  BackupModel(const BackupModel&) = delete;
  BackupModel& operator=(const BackupModel&) = delete;
  // Installs the handlers again (after a test replaced some).
  void Install();

  struct QueueEntry {
    int32_t first, second, third, fourth, fifth;
    std::string firstText, secondText;
  };
  struct HistoryEntry {
    int32_t first, second, third;
    std::string text;
  };
  void SetQueue(const std::vector<QueueEntry>& queue);
  std::vector<QueueEntry> Queue();
  void SetHistory(const std::vector<HistoryEntry>& history);
  size_t HistoryCount();
  // A status other than 0 refuses 1122 and 1132 with it.
  void RefuseLists(int status);
  void SetContinuousBackup(int32_t running);
  void SetAutoLogBackup(int32_t value);
  int32_t AutoLogBackup();

  // An invoke (1120) queues the request: first value a new request id (100,
  // 101, ...), second the operation, third 0 (waiting), fourth the progress
  // (0), fifth the request's fourth value, the texts the first and second
  // texts. The reply's value is the id.
  std::string LastInvokePayload();
  // The first request in the queue runs: its progress becomes percent, third
  // value 1; 1126 (4, percent) is pushed, then 1127 unless queue updates were
  // stopped (1128). False when the queue is empty.
  bool Advance(int32_t percent);
  // The first request ends: it leaves the queue and joins the history; 1126
  // (0, 0) and (unless stopped) 1127 are pushed.
  bool Complete();
  void PushProgress(int32_t status, int32_t value);
  // 1127 with that status alone.
  void PushQueueStatus(int32_t status);
  bool QueueUpdatesStopped();
  std::vector<int32_t> CancelledValues();

  enum class FileFault {
    None,
    ExtraChunk,  // one more chunk after the file is complete
    LongChunk,   // the last chunk carries 16 bytes more than the file has left
    Refuse,      // the request for the file is refused with 6136
  };
  static constexpr int32_t kFileRefused = 6136;
  // File index 1 to 3.
  void SetCriticalFile(int index, const std::string& name, const std::string& contents);
  std::string CriticalFileName(int index);
  std::string CriticalFileContents(int index);
  void SetFileFault(int index, FileFault fault);
  void SetChunkSize(int bytes);
  // While held, pushed chunks wait until ReleaseChunks pushes them in order.
  void HoldChunks();
  void ReleaseChunks();
  // The indexes asked for with 1136, in order.
  std::vector<int32_t> RequestedFiles();
  // The chunks pushed so far (held ones once released).
  int PushedChunks();

 private:
  struct CriticalFile {
    std::string name, contents;
    FileFault fault = FileFault::None;
  };
  Reply AnswerFileRequest(const Request& request);
  std::string Chunk(int index, const CriticalFile& file, int32_t total, const std::string& piece);
  // Pushes the chunk now, or keeps it while chunks are held.
  void PushChunk(const std::string& payload);
  void SendChunk(const std::string& payload);
  void PushQueueChange();
  std::string QueuePayload();
  std::string HistoryPayload();

  Simulator& sim_;
  std::string server_;
  std::mutex mutex_;
  std::vector<QueueEntry> queue_;
  std::vector<HistoryEntry> history_;
  int listRefusal_ = 0;
  int32_t continuousBackup_ = 0;
  int32_t autoLogBackup_ = 0;
  int32_t nextRequestId_ = 100;
  std::string lastInvoke_;
  bool queueUpdatesStopped_ = false;
  std::vector<int32_t> cancelled_;
  CriticalFile files_[3];
  int chunkSize_ = 4096;
  bool holding_ = false;
  std::vector<std::string> heldChunks_;
  std::vector<int32_t> requestedFiles_;
  int pushedChunks_ = 0;
};

}  // namespace agentsim
