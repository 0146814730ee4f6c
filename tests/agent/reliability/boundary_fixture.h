// Every message kind the agent reads, split at each byte boundary: one server
// connected through the exports (mode 2: the saved login and the handshake,
// texts tagged with another locale than the client's) to a simulator that runs
// every service model, with the update channel's real threads and console
// windows of the test thread. A kind is a row that brings its message once and
// says in words what the console saw of it (results, statuses, records,
// notifications); split into two segments at every boundary of the slice, and
// into one-byte segments, the message must give the same words.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "agent/admagent.h"
#include "agent/core/client_agent.h"
#include "agent/core/process_objects.h"
#include "backup_model.h"
#include "connect_fixture.h"
#include "console_window.h"
#include "matrix_slice.h"
#include "reports_model.h"
#include "resources_model.h"
#include "services_model.h"
#include "storage_model.h"

// One message kind.
struct Kind {
  std::string name;
  int clientType;  // the console's type for the row (1 or 4)
  bool pushed;     // false: the reply to requests of `code`; true: pushes of `code`
  int32_t code;
  std::function<std::string()> run;  // brings the message once: what the console saw
  std::string expected;              // words the unsplit outcome must hold (it is no failure)
};

// The results of a call in words.
inline std::string Result(int result, int status) {
  return "result " + std::to_string(result) + " status " + std::to_string(status);
}

class BoundaryTest : public ConnectFixture {
 protected:
  static constexpr const char* kServerLocale = "en_us.8859-1";

  BoundaryTest()
      : ConnectFixture("rel_bound", "127.0.1"),
        services_(sim_, name_),
        storage_(sim_, name_),
        backup_(sim_, name_),
        reports_(sim_, name_),
        resources_(sim_),
        spacesWindow_(true) {
    identity_.taggedStrings = true;
    identity_.locale = kServerLocale;
  }

  void SetUp() override {
    ConnectFixture::SetUp();
    strcpy(TheAgent()->clientLocale, "en_us.utf8");
    services_.SetTexts(true, kServerLocale);
    storage_.SetTexts(true, kServerLocale);
    reports_.SetTexts(true, kServerLocale);
    resources_.SetTexts(true, kServerLocale);
    SaveLogin("dbadmin", "s3cret", "p");
  }
  void TearDown() override {
    sim_.ClearCodeFaults();
    ConnectFixture::TearDown();
  }

  // Connected (anew when the type changes) as a console of that type.
  void ConnectedAs(int clientType) {
    if (clientType_ == clientType && TheAgent()->servers.Find(name_.c_str())) return;
    DisconnectAll();
    cfSetClientType(clientType);
    clientType_ = clientType;
    int status = -5;
    ASSERT_EQ(0, cfConnectToServer(name_.c_str(), &status, 2)) << status;
  }

  int SizeOf(const Kind& kind) { return kind.pushed ? sim_.LastPushSize(kind.code) : sim_.LastReplySize(kind.code); }
  void Fault(const Kind& kind, const agentsim::Faults& faults) {
    sim_.ClearCodeFaults();
    if (kind.pushed)
      sim_.SetPushFaults(kind.code, faults);
    else
      sim_.SetReplyFaults(kind.code, faults);
  }

  // Segments of one byte take a moment each: in a sliced run a long message
  // goes in segments of 7 bytes, which still cut every field somewhere.
  static int SegmentSize(int messageSize) { return FullMatrix() || messageSize <= 512 ? 1 : 7; }

  // The unsplit outcome, then the same from every split of the slice and from
  // small segments.
  void ExpectSameWhateverTheSegments(const std::vector<Kind>& kinds) {
    for (const Kind& kind : kinds) {
      ConnectedAs(kind.clientType);
      sim_.ClearCodeFaults();
      std::string whole = kind.run();
      int size = SizeOf(kind);
      ASSERT_GT(size, 0) << kind.name << ": the message never went out";
      EXPECT_NE(std::string::npos, whole.find(kind.expected)) << kind.name << ": " << whole;
      for (int k : ByteCounts(1, size - 1)) {
        agentsim::Faults split;
        split.splitAt = k;
        Fault(kind, split);
        ConnectedAs(kind.clientType);
        EXPECT_EQ(whole, kind.run()) << kind.name << " split after " << k << " of " << size << " bytes";
      }
      agentsim::Faults pieces;
      pieces.segmentSize = SegmentSize(size);
      Fault(kind, pieces);
      ConnectedAs(kind.clientType);
      EXPECT_EQ(whole, kind.run()) << kind.name << " in " << pieces.segmentSize << "-byte segments";
      sim_.ClearCodeFaults();
    }
  }

  const char* Name() const { return name_.c_str(); }

  // A call that gives only its result and status.
  template <class Call>
  static std::string Called(Call call) {
    int status = -5;
    int result = call(&status);
    return Result(result, status);
  }
  // A cooperative lock asked for: granted, or refused with the holder's names.
  template <class Lock>
  std::string LockText(Lock lock) {
    char* user = nullptr;
    char* machine = nullptr;
    std::string text = Called([&](int* status) { return lock(Name(), &user, &machine, status); });
    return text + " holder " + (user ? user : "-") + "@" + (machine ? machine : "-");
  }

  agentsim::ServicesModel services_;
  agentsim::StorageModel storage_;
  agentsim::BackupModel backup_;
  agentsim::ReportsModel reports_;
  agentsim::ResourcesModel resources_;
  // Declared after the models and before nothing the agent may post to, so
  // that they outlive the subscriptions (the server goes in TearDown).
  ConsoleWindow engineWindow_, usersWindow_, sessionsWindow_, alertsWindow_, spacesWindow_, storagesWindow_,
      reportsWindow_, backupWindow_, queueWindow_, copyWindow_, lostWindow_;
  int clientType_ = -1;
};
