// The models answer their requests and push their updates on a simulator that
// is not started: the replies come from its handlers, the pushes from its tap.
#include "corpus.h"

#include <windows.h>

#include <functional>
#include <mutex>

#include "agent/core/wire.h"
#include "backup_model.h"
#include "payload_bytes.h"
#include "reports_model.h"
#include "resources_model.h"
#include "services_messages.h"
#include "services_model.h"
#include "simulator.h"
#include "storage_model.h"

namespace {

using agentsim::Request;

const char kServer[] = "fuzz_srv";
const char kServerLocale[] = "en_us.8859-1";

// Where a target's messages come from: the reply to a request, or the pushes
// that an action of the models makes.
struct Source {
  // The key in the corpus: fuzz.exe looks samples up by its target's name, so a spelling that
  // differs from it leaves that target with random payloads alone.
  const char* target;
  int32_t request;  // 0: none, the action pushes
  std::function<std::string(bool tags)> payload;
  std::function<void()> action;
};

// The payload of requests that carry none; it also fills the field in rows with request 0, where
// Collect does not call it.
std::string None(bool) { return std::string(); }

// A tagged text field of the request (the server's locale as its tag).
std::string Named(const char* name, int width, bool tags) {
  return Bytes().Text(name, width, tags ? kServerLocale : nullptr).Str();
}

// Plays the rows of Sources against models filled with sample data, once with plain and once with
// tagged texts, and files each message under the row's target. Replies are added by Collect,
// pushes by the tap, which relies on target_ and tags_ to know what a push belongs to. Pushes can
// come from a model's thread, so mutex_ guards target_, tags_ and out_.
class Harvest {
 public:
  Harvest()
      : services_(sim_, kServer),
        storage_(sim_, kServer),
        backup_(sim_, kServer),
        reports_(sim_, kServer),
        resources_(sim_) {
    // Set before the models are filled; target_ is still empty then, so a push caused by the
    // filling is dropped instead of being filed under no name.
    sim_.SetPushTap([this](const std::string& message) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!target_.empty()) out_[target_].push_back(Sample{message, tags_});
    });
    // The byte e9 is an accented e in ISO 8859-1, the character set of kServerLocale, so the
    // samples also hold text outside ASCII.
    services_.SetUsers({"ann", "b\xe9la", "cy"}, false);
    services_.SetSessions({{7, "ann", "dba", 1234, "select * from t"}, {9, "bob", "ops", 99, ""}}, false);
    services_.SetAlerts({{31, 1001, 2, agentsim::ServicesModel::Area::NumberAndText, "dbs\xe9", 93, 100},
                         {32, 2001, 1, agentsim::ServicesModel::Area::Text, "log full", 0, 200}});
    services_.SetSetups({{1001, 1, 7, 2, "notify.exe", {"ann", "bob"}}, {2001, 0, 0, 1, "", {}}});
    services_.HoldEngineLock("bob", "far-desk");
    services_.HoldSetupLock("cy", "desk");
    storage_.SetSpaces(agentsim::StorageModel::SampleSpaces());
    backup_.SetQueue({{5, 1, 0, 0, 9, "orders", "full"}, {6, 2, 1, 40, 0, "stock", ""}});
    backup_.SetHistory({{1, 500, -1, "orders 2026-12-01"}, {2, 501, 0, "stock 2026-12-02"}});
    backup_.SetChunkSize(300);
  }

  std::map<std::string, std::vector<Sample>> Take() {
    // Both rounds use the same models and nothing is reset in between: the second starts with what
    // the first round's actions left, for example the user list that already has dee in it.
    for (bool tags : {false, true}) {
      services_.SetTexts(tags, kServerLocale);
      storage_.SetTexts(tags, kServerLocale);
      reports_.SetTexts(tags, kServerLocale);
      resources_.SetTexts(tags, kServerLocale);
      for (const Source& source : Sources()) Collect(source, tags);
    }
    // The reports are pushed a moment after their requests, from the model's thread.
    Sleep(500);
    std::lock_guard<std::mutex> lock(mutex_);
    // From here on the tap drops whatever still arrives; the result is copied under the same lock,
    // so no push can change it halfway.
    target_.clear();
    return out_;
  }

 private:
  std::vector<Source> Sources();

  void Collect(const Source& source, bool tags) {
    {
      // Set before the request and the action, so that pushes made by either are filed under this
      // row. The lock has to end with this block: a push made on this thread enters the tap, which
      // takes the same non-recursive mutex and would deadlock.
      std::lock_guard<std::mutex> lock(mutex_);
      target_ = source.target;
      tags_ = tags;
    }
    if (source.request) {
      // The handler is called directly, without a connection, so the message a client would
      // receive is put together here: the status as a leading integer if the reply has one, then
      // the data, then the header around both.
      agentsim::Reply reply = sim_.HandlerFor(source.request)(Request{source.request, kServer, source.payload(tags)});
      std::string payload = reply.withStatus ? agentsim::Ints({reply.status}) : std::string();
      payload += reply.data;
      std::lock_guard<std::mutex> lock(mutex_);
      // A negative reply code means that the reply carries the request's own code: request 1020
      // answered with -1 becomes a message with code 1020.
      out_[source.target].push_back(
          Sample{agentsim::MessageBytes(reply.code < 0 ? source.request : reply.code, kServer, payload), tags});
    }
    if (source.action) source.action();
    // Chosen by the target's name, so a new row whose push comes late needs "report" in its name
    // or a wait of its own. Without the wait the next row would already have changed target_, and
    // the push would be filed under the wrong target.
    if (std::string(source.target).find("report") != std::string::npos)
      Sleep(120);  // the report's push comes a moment later, from the model's thread
  }

  // Declared before the models because their constructors take it; members are built in this order
  // and destroyed in reverse, so it also outlives them.
  agentsim::Simulator sim_;
  agentsim::ServicesModel services_;
  agentsim::StorageModel storage_;
  agentsim::BackupModel backup_;
  agentsim::ReportsModel reports_;
  agentsim::ResourcesModel resources_;
  std::mutex mutex_;
  std::string target_;  // the target the pushes of now are for
  bool tags_ = false;
  std::map<std::string, std::vector<Sample>> out_;
};

// The rows run from top to bottom on shared models, so moving one can change what later rows
// produce. Several rows may name one target; their messages then collect in one list, as for the
// engine state, which gets two replies and a push each round.
std::vector<Source> Harvest::Sources() {
  // The bytes are encoded once and captured by value, since the returned function outlives this
  // call; integers have no tagged form, so the flag is ignored.
  auto ints = [](std::initializer_list<int32_t> values) {
    std::string bytes = agentsim::Ints(values);
    return [bytes](bool) { return bytes; };
  };
  return {
      {"engine state", 1000, None, nullptr},
      {"engine state", 0, None, [this] { services_.SetEngineState(4, true); }},
      {"engine state", 1103, ints({6}), nullptr},
      {"lock owner", 1006, [](bool tags) { return Named("ann", 19, tags) + Named("desk", 257, tags); }, nullptr},
      {"lock owner", 1038, [](bool tags) { return Named("ann", 19, tags) + Named("desk", 257, tags); }, nullptr},
      {"user list", 1013, None, nullptr},
      {"user list", 0, None,
       [this] {
         services_.SetUsers({"ann", "b\xe9la", "cy", "dee"}, true);
       }},
      {"session list", 1020, None, nullptr},
      {"session list", 0, None,
       [this] {
         // Compared with the sessions set in the constructor, 7 stays, 9 is gone and 11 is new.
         services_.SetSessions({{7, "ann", "dba", 1234, "select * from t"}, {11, "cy", "dba", 5, ""}}, true);
       }},
      {"sql reply", 1025, ints({7}), nullptr},
      {"sql reply", 1025, ints({9}), nullptr},
      {"alert list", 1036, None, nullptr},
      {"new alert", 0, None,
       [this] {
         // Alert 40 is the one that the alert clear row removes, so this row has to stay above it.
         services_.FireAlert({40, 1001, 3, agentsim::ServicesModel::Area::NumberAndText, "dbs2", 7, 300});
       }},
      {"new alert", 0, None,
       [this] {
         services_.FireAlert({41, 2001, 1, agentsim::ServicesModel::Area::Text, "space low", 0, 301});
       }},
      {"alert clear", 0, None, [this] { services_.ClearAlert(40); }},
      {"setup list", 1041, None, nullptr},
      {"drive list", 1069, None, nullptr},
      {"database list", 1109, None, nullptr},
      {"space database list", 1070, [](bool tags) { return Named("datasp", 33, tags); }, nullptr},
      {"schema report", 1108, [](bool tags) { return Named("payroll", 19, tags); }, nullptr},
      {"file snapshot report", 1110, ints({2}), nullptr},
      {"machine report", 1111, None, nullptr},
      {"statistics report", 1113, None, nullptr},
      {"mirror status", 1116, None, nullptr},
      {"progress", 0, None, [this] { backup_.PushProgress(4, 50); }},
      {"progress", 0, None, [this] { backup_.Advance(30); }},
      {"status and value reply", 1134, None, nullptr},
      {"status and value reply", 1139, None, nullptr},
      {"queue", 1122, None, nullptr},
      {"queue", 0, None, [this] { backup_.Advance(60); }},
      {"history", 1132, None, nullptr},
      {"chunk reply", 1136, ints({2}), nullptr},
      {"pushed chunk", 1136, ints({3}), nullptr},
      {"space list", 1052, None, nullptr},
      {"space list", 0, None, [this] { storage_.PushSpaces(); }},
      {"storage list", 1057, [](bool tags) { return Named("datasp", 33, tags); }, nullptr},
      {"storage list", 0, None, [this] { storage_.PushStorages("datasp"); }},
      {"storage list's space", 0, None, [this] { storage_.PushStorages("caf\xe9"); }},
      {"storage list's space", 1057, [](bool tags) { return Named("logsp", 33, tags); }, nullptr},
      {"raw engine state", 0, None, [this] { services_.SetEngineState(2, true); }},
      {"page size", 1117, None, nullptr},
  };
}

}  // namespace

// The temporary lives until Take has returned its copy. A call takes about 1.5 s at least: two
// rounds of four report rows at 120 ms, 960 ms, and the final 500 ms.
std::map<std::string, std::vector<Sample>> ModelMessages() { return Harvest().Take(); }
