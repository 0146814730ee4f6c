// The exported functions of the spaces and storages services on servers
// connected with cfConnectToServer: the client types that have them, and the
// pushed lists and engine states carried by the update channel's real threads
// to console windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/admagent.h"
#include "agent/core/client_agent.h"
#include "agent/core/process_objects.h"
#include "agent/services/common/service_status.h"
#include "framework/wnd.h"
#include "log_tail.h"
#include "resources_model.h"
#include "services_model.h"
#include "storage_model.h"
#include "update_fixture.h"
#include "window_pump.h"

namespace {

using agentsim::StorageModel;

// A console window on the display, on the test thread. It knows that the 1124
// of a spaces window carries raw values, and frees everything else as a
// console does.
class SpacesWindow {
 public:
  // Posted messages go to the queue of the thread that creates the window, so the tests must
  // construct this on the thread that later calls Wait.
  explicit SpacesWindow(bool rawEngineState) : raw_(rawEngineState) {
    EXPECT_TRUE(window_.CreateEx(0, "STATIC", "spaces", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr));
  }
  // Queued notifications are freed before the window goes: destroying it discards its pending
  // messages, and the records they point to would be lost.
  ~SpacesWindow() {
    MSG msg;
    while (PeekMessageA(&msg, window_.m_hWnd, WM_USER, WM_USER + 200, PM_REMOVE)) Free(msg);
    window_.DestroyWindow();
  }
  CWnd* Get() { return &window_; }
  // Pumps until a message of that number arrives; false when none came.
  bool Wait(UINT message, MSG* got) {
    // Other notifications met on the way are freed and gone, so a test must wait for them in the
    // order they arrive. The one returned in got is not freed; the caller reads its record and
    // then passes it to Free.
    return PumpUntil(window_.m_hWnd, message, got, 10000, [this](const MSG& msg) { Free(msg); });
  }
  void Free(const MSG& msg) {
    // A raw 1124 holds the state itself in wParam, for instance 42, and no record in lParam.
    // Releasing it like the others would treat plain numbers as pointers.
    if (!(raw_ && msg.message == kNotifyEngineState)) ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
  }

 private:
  CWnd window_;
  bool raw_;
};

// The three models attach to the simulator and server name set up by the base class. Bases are
// constructed first and destroyed last, so both outlive the models.
class StorageApiTest : public UpdateTest {
 protected:
  StorageApiTest() : UpdateTest("stor_api"), services_(sim_, name_), storage_(sim_, name_), resources_(sim_) {}
  void SetUp() override {
    UpdateTest::SetUp();
    // The locale is set on the process-wide agent, and before any test calls ConnectAs, so each
    // connection is made with it in place.
    strcpy(TheAgent()->clientLocale, "en_us.utf8");
    storage_.SetSpaces(StorageModel::SampleSpaces());
  }

  agentsim::ServicesModel services_;
  StorageModel storage_;
  agentsim::ResourcesModel resources_;
};

TEST_F(StorageApiTest, TheClientTypesWithSpacesAnswerAndTheOthersGive7028) {
  struct Case {
    int clientType;
    bool hasSpaces;
  } cases[] = {{1, false}, {2, true}, {3, true}, {4, true}, {0, false}};
  // Each round connects as one client type and disconnects at its end, so that the next type gets
  // a connection of its own.
  for (const Case& c : cases) {
    ConnectAs(c.clientType);
    // Created after ConnectAs, so that the lines counted below come from the calls and not from
    // connecting.
    LogTail log;
    // The address 1 is a marker: a call that fails without setting the pointer would leave it
    // there, and the check for null would catch it.
    SpaceArray* spaces = reinterpret_cast<SpaceArray*>(1);
    int status = -1;
    int result = cfAcquireSpaces(name_.c_str(), nullptr, &spaces, &status);
    if (c.hasSpaces) {
      EXPECT_EQ(3, result) << c.clientType;
      EXPECT_EQ(0, status) << c.clientType;
      ASSERT_NE(nullptr, spaces) << c.clientType;
      EXPECT_EQ(3, spaces->GetSize()) << c.clientType;
      EXPECT_TRUE(log.Lines().empty()) << c.clientType;
    } else {
      EXPECT_EQ(-1, result) << c.clientType;
      EXPECT_EQ(kStatusNoSuchService, status) << c.clientType;
      EXPECT_EQ(nullptr, spaces) << c.clientType;
      EXPECT_EQ(1u, log.Lines().size()) << c.clientType;
    }
    // The marker is no real list, so it is replaced by null before deletion.
    DeleteList(spaces == reinterpret_cast<SpaceArray*>(1) ? nullptr : spaces);
    int pageSize = 0;
    EXPECT_EQ(c.hasSpaces ? 0 : -1, cfSnapshotOrvanePageSize(name_.c_str(), &pageSize, &status)) << c.clientType;
    EXPECT_EQ(c.hasSpaces ? 2 : 0, pageSize) << c.clientType;
    DisconnectAll(name_);
  }
}

TEST_F(StorageApiTest, AServerThatIsNotConnectedGives7025) {
  const std::string unknown = "stor_api_none";
  // Many calls pass null for spaces, storages and drives, yet the unknown server is what they must
  // report, so the server has to be looked up before those arguments are used. The list, name and
  // size outputs are not examined.
  struct Case {
    const char* what;
    std::function<int(int*)> call;
  } cases[] = {
      {"acquire spaces", [&](int* s) { SpaceArray* l; return cfAcquireSpaces(unknown.c_str(), nullptr, &l, s); }},
      {"cease spaces", [&](int* s) { return cfCeaseSpaceUpdates(unknown.c_str(), s); }},
      {"acquire storages",
       [&](int* s) { StorageArray* l; return cfAcquireStorages(unknown.c_str(), nullptr, "datasp", &l, s); }},
      {"cease storages", [&](int* s) { return cfCeaseStorageUpdates(unknown.c_str(), "datasp", s); }},
      {"add space", [&](int* s) { return cfAddSpace(unknown.c_str(), nullptr, nullptr, 2, nullptr, nullptr, s); }},
      {"add storage",
       [&](int* s) { return cfAddStorage(unknown.c_str(), "datasp", nullptr, 2, nullptr, nullptr, s); }},
      {"add mirroring", [&](int* s) { return cfAddMirroring(unknown.c_str(), "datasp", nullptr, s); }},
      {"delete mirroring", [&](int* s) { return cfDeleteMirroring(unknown.c_str(), "datasp", s); }},
      {"delete space", [&](int* s) { return cfDeleteSpace(unknown.c_str(), "datasp", s); }},
      {"delete storage", [&](int* s) { return cfDeleteStorage(unknown.c_str(), "datasp", "C:\\x", s); }},
      {"lock", [&](int* s) { char *u, *m; return cfLockSpaceStorageChanges(unknown.c_str(), &u, &m, s); }},
      {"unlock", [&](int* s) { return cfUnlockSpaceStorageChanges(unknown.c_str(), s); }},
      {"page size", [&](int* s) { int p; return cfSnapshotOrvanePageSize(unknown.c_str(), &p, s); }},
      {"space databases",
       [&](int* s) { CStringArray* n; return cfSnapshotSpaceDatabases(unknown.c_str(), "datasp", &n, s); }},
  };
  for (const Case& c : cases) {
    LogTail log;
    // Starting from 0 shows up a call that returns -1 without setting a status.
    int status = 0;
    EXPECT_EQ(-1, c.call(&status)) << c.what;
    EXPECT_EQ(kStatusNoSuchServer, status) << c.what;
    std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(1u, lines.size()) << c.what;
    EXPECT_EQ("Cannot find dbserver name.", MessageOf(lines[0])) << c.what;
  }
}

TEST_F(StorageApiTest, AnEngineStateReachesTheEngineWindowAsARecordAndTheSpacesWindowAsRawValues) {
  ConnectAs(4);
  SpacesWindow spacesWindow(true), engineWindow(false);
  int state = -1, status = -1;
  ASSERT_EQ(0, cfAcquireEngineState(name_.c_str(), engineWindow.Get(), &state, &status)) << status;
  SpaceArray* spaces = nullptr;
  ASSERT_EQ(3, cfAcquireSpaces(name_.c_str(), spacesWindow.Get(), &spaces, &status)) << status;
  DeleteList(spaces);
  // Both windows must be subscribed before the state changes, since one push has to reach them in
  // two different forms.
  services_.SetEngineState(42, true);
  MSG msg;
  ASSERT_TRUE(engineWindow.Wait(kNotifyEngineState, &msg));
  // The record belongs to the message and is read before Free releases it.
  EXPECT_EQ(42, reinterpret_cast<EngineUpdate*>(msg.lParam)->GetState());
  engineWindow.Free(msg);
  ASSERT_TRUE(spacesWindow.Wait(kNotifyEngineState, &msg));
  EXPECT_EQ(42u, msg.wParam);
  EXPECT_EQ(0, msg.lParam);
}

TEST_F(StorageApiTest, AConsolesChangesComeBackAsTheStoragesAndThenTheSpacesOfTheServer) {
  ConnectAs(4);
  SpacesWindow spacesWindow(true), storagesWindow(false);
  int status = -1;
  SpaceArray* spaces = nullptr;
  ASSERT_EQ(3, cfAcquireSpaces(name_.c_str(), spacesWindow.Get(), &spaces, &status)) << status;
  DeleteList(spaces);
  StorageArray* storages = nullptr;
  // The result is the number of storages in the space, 2 here, against which the 3 in the later
  // notification shows the addition.
  ASSERT_EQ(2, cfAcquireStorages(name_.c_str(), storagesWindow.Get(), "datasp", &storages, &status)) << status;
  DeleteList(storages);
  CTypedPtrArray<CObArray, Drive*>* drives = nullptr;
  // At least one drive is required, because the first is passed to cfAddStorage below.
  ASSERT_GT(cfSnapshotDrives(name_.c_str(), &drives, &status), 0) << status;
  Storage added("C:\\orv\\data3.dat", "", 20, 20);
  ASSERT_EQ(0, cfAddStorage(name_.c_str(), "datasp", &added, 2, drives->GetAt(0), nullptr, &status)) << status;
  // The object was built with 20 and 20, but the call updates the caller's copy to 24, the same
  // size the pushed list gives for the new third entry.
  EXPECT_EQ(24, added.GetTotSize());

  MSG msg;
  ASSERT_TRUE(storagesWindow.Wait(kNotifyStorages, &msg));
  auto* storageUpdate = reinterpret_cast<StorageUpdate*>(msg.lParam);
  EXPECT_EQ(name_, reinterpret_cast<const char*>(msg.wParam));
  EXPECT_STREQ("datasp", storageUpdate->GetSpaceName());
  ASSERT_EQ(3, storageUpdate->GetStorageList()->GetSize());
  EXPECT_EQ(24, storageUpdate->GetStorageList()->GetAt(2)->GetTotSize());
  storagesWindow.Free(msg);
  ASSERT_TRUE(spacesWindow.Wait(kNotifySpaces, &msg));
  auto* spacesUpdate = reinterpret_cast<SpacesUpdate*>(msg.lParam);
  EXPECT_EQ(0, spacesUpdate->GetStatus());
  // Still three spaces: the storage joined an existing one, so only a total changes.
  ASSERT_EQ(3, spacesUpdate->GetSpaceList()->GetSize());
  EXPECT_EQ(624, spacesUpdate->GetSpaceList()->GetAt(0)->GetSizeTotal());
  spacesWindow.Free(msg);

  // The lock of another console names it; the console's own is granted.
  char* user = nullptr;
  char* machine = nullptr;
  // A granted lock returns 0 and names no holder, so user stays null.
  ASSERT_EQ(0, cfLockSpaceStorageChanges(name_.c_str(), &user, &machine, &status)) << status;
  EXPECT_EQ(nullptr, user);
  // The console gives up its own lock first, so that the refusal below can come only from the one
  // held by the other user.
  ASSERT_EQ(0, cfUnlockSpaceStorageChanges(name_.c_str(), &status));
  storage_.HoldLock("bob", "far-desk");
  EXPECT_EQ(-1, cfLockSpaceStorageChanges(name_.c_str(), &user, &machine, &status));
  EXPECT_EQ(StorageModel::kLockHeld, status);
  EXPECT_STREQ("bob", user);
  EXPECT_STREQ("far-desk", machine);
}

}  // namespace
