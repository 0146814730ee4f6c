// A model of a server's reports: it answers the report requests (1108, 1110,
// 1111, 1113) with the status alone and pushes each report a moment later
// (1088, 1090, 1091, 1092) from a thread of its own, in the order asked. It
// also answers the cancel (1112: reports not yet pushed are dropped), the
// mirror status (1116) and the two configuration adjustments (1114, 1115),
// whose last values it keeps.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "simulator.h"

namespace agentsim {

class ReportsModel {
 public:
  ReportsModel(Simulator& simulator, std::string serverName);
  ~ReportsModel();
  ReportsModel(const ReportsModel&) = delete;
  ReportsModel& operator=(const ReportsModel&) = delete;

  // Whether texts carry tags, and the locale that names their code set.
  void SetTexts(bool tags, const std::string& serverLocale);
  // The text of the reports pushed with that code, sent with its NUL (L is its
  // length and 1).
  void SetReportText(int32_t pushCode, const std::string& text);
  // Not 0: the reports of that code are pushed with that status and no text.
  void FailReport(int32_t pushCode, int32_t status);
  // The database field of the schema reports: these bytes tagged with that
  // locale (empty: the server's) instead of the field of the request.
  void SetSchemaDatabase(const std::string& name, const std::string& locale);
  void SetBadFileName(const std::string& name);
  // Held: reports wait (in order) until Release pushes them.
  void Hold();
  void Release();
  int Cancels();
  void SetMirrorStatus(int32_t value);

  struct Adjustment {
    int32_t first = 0, second = 0;
    int count = 0;  // adjustments received
  };
  Adjustment LastBuffers();
  Adjustment LastLocks();

 private:
  struct Pending {
    int32_t code;
    std::string payload;
  };
  void Queue(int32_t code, std::string payload);
  std::string Text(const std::string& text, int width, const std::string& locale);
  std::string Report(int32_t code, std::string head);
  void PushLoop();

  Simulator& sim_;
  std::string server_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool tags_ = false;
  std::string serverLocale_ = "en_us.8859-1";
  std::map<int32_t, std::string> texts_;
  std::map<int32_t, int32_t> failures_;
  bool schemaOverride_ = false;
  std::string schemaName_, schemaLocale_;
  std::string badFileName_;
  bool held_ = false;
  int cancels_ = 0;
  int32_t mirrorStatus_ = 0;
  Adjustment buffers_, locks_;
  std::deque<Pending> pending_;
  bool stopping_ = false;
  std::thread pusher_;
};

}  // namespace agentsim
