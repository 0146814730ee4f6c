// The user, session, alert and alert-setup services against the simulator's
// model over TCP, with tags off and on (the server's code set being another
// than the client's).
#include <gtest/gtest.h>

#include "agent/services/monitoring/alert_setups.h"
#include "agent/services/monitoring/alerts.h"
#include "agent/services/monitoring/connected_users.h"
#include "agent/services/monitoring/sessions.h"
#include "log_tail.h"
#include "services_fixture.h"

namespace {

using Model = agentsim::ServicesModel;

// Loads the simulator's model, reads it through a service object on server_ and compares what a
// console would get. A test first acquires or snapshots a list, which for the Acquire calls also
// subscribes window_. Later changes are pushed by the model, handled one at a time by
// DispatchNext, and only then found in the window's queue by Drain. Client() turns the Latin-1
// text put into the model into the text expected back, so one test body serves both tag modes.
class ListsTest : public ServiceTest, public testing::WithParamInterface<bool> {
 protected:
  ListsTest() : ServiceTest("svc_lists") {}
  void SetUp() override {
    ServiceTest::SetUp();
    // The mode is set before a test body creates its service, so one test never mixes tagged and
    // untagged messages.
    UseTags(GetParam());
  }
  // A name as the client reads it: converted from Latin-1 when tagged.
  std::string Client(const std::string& latin1) const {
    if (!GetParam()) return latin1;
    std::string utf8;
    // The unsigned type matters: as a signed char, 0xE9 would be negative, pass the test below and
    // be copied unconverted.
    for (unsigned char c : latin1) {
      if (c < 0x80) {
        utf8 += static_cast<char>(c);
      } else {
        // Two UTF-8 bytes for 0x80 to 0xFF: 0xF6 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x36 = 0xB6.
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return utf8;
  }
};

INSTANTIATE_TEST_SUITE_P(Tags, ListsTest, testing::Bool());

// The first list comes back from the call itself; a later change comes as a window message whose
// lParam points to a record holding the new list.
TEST_P(ListsTest, UsersAcquireCopyAndPushedChanges) {
  ConnectedUsers users(server_.get());
  model_->SetUsers({"ann", "j\xf6rg"}, false);
  CStringArray* list = nullptr;
  int status = -1;
  ASSERT_EQ(2, users.AcquireUsers(window_.Get(), &list, &status));
  ASSERT_NE(nullptr, list);
  EXPECT_STREQ(Client("j\xf6rg").c_str(), list->GetAt(1));
  delete list;
  // Acquiring subscribes the window but posts nothing, so what Drain returns further down can only
  // stem from the push.
  EXPECT_TRUE(window_.Drain().empty());
  model_->SetUsers({"cy"}, true);
  DispatchNext(&users);
  std::vector<MSG> got = window_.Drain();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(static_cast<UINT>(kNotifyConnectedUsers), got[0].message);
  auto* record = reinterpret_cast<ConnectedUsersUpdate*>(got[0].lParam);
  ASSERT_EQ(1, record->GetConnectedUsers()->GetSize());
  EXPECT_STREQ("cy", record->GetConnectedUsers()->GetAt(0));
  // The record goes with the notification, so this must follow the last read through it.
  ReleaseServiceNotification(got[0].message, got[0].wParam, got[0].lParam);
}

TEST_P(ListsTest, SessionsSqlKillAndANonZeroStatusUpdate) {
  Sessions sessions(server_.get());
  std::string longName = "abcdefghijklmnopqrstuvwxyz";
  model_->SetSessions({{1, longName, "own\xe9", 10, "select * from t where c = '\xe9'"}, {2, "bo", "o", 20, ""}},
                      false);
  SessionArray* list = nullptr;
  int status = -1;
  ASSERT_EQ(2, sessions.AcquireSessions(window_.Get(), &list, &status));
  // The 26 letters are cut to 18, a to r.
  EXPECT_STREQ("abcdefghijklmnopqr", list->GetAt(0)->GetUserNameA());
  EXPECT_STREQ(Client("own\xe9").c_str(), list->GetAt(0)->GetResourceOwner());
  DeleteList(list);

  char* sql = nullptr;
  std::string expected = Client("select * from t where c = '\xe9'");
  // The length counts converted bytes: the statement has 29 in Latin-1 and 30 once the e-acute
  // takes two.
  EXPECT_EQ(static_cast<int>(expected.size()), sessions.SnapshotSql(1, &sql, &status));
  ASSERT_NE(nullptr, sql);
  EXPECT_EQ(expected, sql);
  delete[] sql;
  // A non-null start value shows that the call itself writes the null for a session without a
  // statement.
  sql = reinterpret_cast<char*>(1);
  EXPECT_EQ(0, sessions.SnapshotSql(2, &sql, &status));  // the 8-byte (41 tagged) reply
  EXPECT_EQ(nullptr, sql);

  // Kill: the session leaves the list; again, and for an id that a later
  // update removed, 7020.
  EXPECT_EQ(0, sessions.KillSession(2, &status));
  EXPECT_EQ(std::vector<int32_t>{1}, model_->SessionIds());
  // Opened after the successful kill, so that it sees just the three failures below: two kills and
  // one snapshot.
  LogTail log;
  EXPECT_EQ(-1, sessions.KillSession(2, &status));
  EXPECT_EQ(7020, status);
  // The pushed list replaces the old one rather than adding to it, so session 1 is gone once the
  // message is dispatched.
  model_->SetSessions({{3, "new", "o", 0, ""}}, true);
  DispatchNext(&sessions);
  EXPECT_EQ(-1, sessions.KillSession(1, &status));
  EXPECT_EQ(7020, status);
  sql = reinterpret_cast<char*>(1);
  EXPECT_EQ(-1, sessions.SnapshotSql(1, &sql, &status));
  EXPECT_EQ(reinterpret_cast<char*>(1), sql);  // untouched for an unknown id
  std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ("Cannot find user.", MessageOf(lines[2]));

  // A non-zero status empties the list and still posts.
  model_->PushSessionsStatus(66);
  DispatchNext(&sessions);
  std::vector<MSG> got = window_.Drain();
  ASSERT_EQ(1u, got.size());  // the earlier 1022 notification was superseded
  auto* record = reinterpret_cast<SessionsUpdate*>(got[0].lParam);
  EXPECT_EQ(66, record->GetStatus());
  EXPECT_EQ(0, record->GetSessionList()->GetSize());
  ReleaseServiceNotification(got[0].message, got[0].wParam, got[0].lParam);
  // Session 3 was listed until the status 66 arrived; the emptied list no longer knows it.
  EXPECT_EQ(-1, sessions.KillSession(3, &status));
}

TEST_P(ListsTest, DialogueHeadAndNames) {
  Sessions sessions(server_.get());
  int status = -1;
  ASSERT_EQ(0, sessions.DialogToUsers(4, 5, 0, nullptr, &status));
  // The explicit length 12 keeps the zero bytes, at the first of which a plain literal would end.
  // The three ints are 4, 5 and the name count 0.
  EXPECT_EQ(std::string("\x04\0\0\0\x05\0\0\0\0\0\0\0", 12), model_->LastDialogue());
  CStringArray names;
  names.Add("skipped");
  names.Add("ann");
  ASSERT_EQ(0, sessions.DialogToUsers(4, 5, 1, &names, &status));
  // A tagged name takes 33 bytes of tag before its 19-byte field.
  int width = GetParam() ? 52 : 19;
  std::string sent = model_->LastDialogue();
  ASSERT_EQ(static_cast<size_t>(12 + width), sent.size());
  // The name is the last 19 bytes, from offset 12 untagged or 45 tagged, and the read ends at its
  // terminator.
  EXPECT_EQ("ann", std::string(sent.c_str() + 12 + width - 19));
  // Names are taken from element 1 on, so a count of 2 needs three elements and the array has two.
  EXPECT_EQ(-1, sessions.DialogToUsers(4, 5, 2, &names, &status));
  EXPECT_EQ(7020, status);
}

// The alert's type selects a format, and the format decides whether the argument bytes are read as
// text, number or both.
TEST_P(ListsTest, AlertsByFormatFromTheConsolesStrings) {
  Alerts alerts(server_.get());
  model_->SetAlerts({{1, 1001, 7, Model::Area::NumberAndText, "d\xe9v", 93, 100},
                     {2, 2001, 7, Model::Area::Text, "log2", 0, 200},
                     {3, 3001, 7, Model::Area::Number, "", 12, 300},
                     {4, 4242, 7, Model::Area::Number, "", 12, 400}});  // a type without a format
  AlertArray* list = nullptr;
  int status = -1;
  ASSERT_EQ(4, alerts.AcquireAlerts(window_.Get(), &list, &status));
  struct Expected {
    const char* text;
    long number;
    long time;
  } expected[] = {{nullptr, 93, 100}, {"log2", 0, 200}, {"", 12, 300}, {"", 0, 400}};
  for (int i = 0; i < 4; ++i) {
    std::string text = expected[i].text ? expected[i].text : Client("d\xe9v");
    EXPECT_EQ(text, list->GetAt(i)->GetMiscStr()) << i;
    EXPECT_EQ(expected[i].number, list->GetAt(i)->GetMiscLong()) << i;
    EXPECT_EQ(expected[i].time, list->GetAt(i)->GetTimeDate()) << i;
  }
  DeleteList(list);
}

TEST_P(ListsTest, NewAndClearedAlertsAreAllDeliveredOnlyWhileSubscribed) {
  Alerts alerts(server_.get());
  int status = -1;
  // Nobody subscribed: the list does not grow.
  model_->FireAlert({5, 2001, 1, Model::Area::Text, "x", 0, 0});
  DispatchNext(&alerts);
  EXPECT_EQ(0, alerts.Count());
  AlertArray* list = nullptr;
  ASSERT_EQ(1, alerts.AcquireAlerts(window_.Get(), &list, &status));  // the snapshot brings it
  DeleteList(list);
  model_->FireAlert({6, 2001, 1, Model::Area::Text, "y", 0, 0});
  model_->FireAlert({7, 2001, 1, Model::Area::Text, "z", 0, 0});
  model_->ClearAlert(99);  // unknown here: nothing removed, still posted
  for (int i = 0; i < 3; ++i) DispatchNext(&alerts);
  // Alerts 5, 6 and 7; clearing 99 took none away.
  EXPECT_EQ(3, alerts.Count());
  std::vector<MSG> got = window_.Drain();
  // Alert notifications are not superseded as session lists are: each carries a single event, and
  // dropping one would lose it.
  ASSERT_EQ(3u, got.size());
  EXPECT_EQ(static_cast<UINT>(kNotifyNewAlert), got[0].message);
  EXPECT_EQ(6, reinterpret_cast<NewAlertUpdate*>(got[0].lParam)->GetAlert()->GetUniqueID());
  EXPECT_EQ(7, reinterpret_cast<NewAlertUpdate*>(got[1].lParam)->GetAlert()->GetUniqueID());
  EXPECT_EQ(static_cast<UINT>(kNotifyAlertCleared), got[2].message);
  EXPECT_EQ(99, reinterpret_cast<AlertClearUpdate*>(got[2].lParam)->GetAlertID());
  for (const MSG& msg : got) ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);

  // Resolving: the alert leaves at once and 1040 goes out; an unknown id is 7021.
  EXPECT_EQ(0, alerts.ResolveClearAlert(6, &status));
  EXPECT_EQ(2, alerts.Count());
  EXPECT_EQ(1040, sim_.Requests().back().code);
  LogTail log;
  EXPECT_EQ(-1, alerts.ResolveClearAlert(6, &status));
  EXPECT_EQ(7021, status);
  ASSERT_EQ(1u, log.Lines().size());
  EXPECT_EQ("Cannot find the alert.", MessageOf(log.Lines()[0]));
}

TEST_P(ListsTest, SetupSnapshotChangeLockAndValidation) {
  AlertSetups setups(server_.get());
  model_->SetSetups({{10, 1, 5, 6, "run.exe", {"ann", "b\xf6"}}, {20, 0, 0, 0, "", {}}});
  AlertSetupArray* list = nullptr;
  int status = -1;
  ASSERT_EQ(2, setups.SnapshotSetups(&list, &status));
  AlertSetup* first = list->GetAt(0);
  EXPECT_STREQ("run.exe", first->GetExecute());
  EXPECT_STREQ(Client("b\xf6").c_str(), first->GetPanicUsers()->GetAt(1));

  int w = GetParam() ? 290 : 257;
  ASSERT_EQ(0, setups.ModifyAlertSetup(*list->GetAt(1), &status));
  // Five ints, 20 bytes: type 20, enabled 0, then 4, 0 and no notifications. The 4 is there
  // although the setup was loaded with zeros after its type, so it comes from the request builder.
  EXPECT_EQ(std::string("\x14\0\0\0\0\0\0\0\x04\0\0\0\0\0\0\0\0\0\0\0", 20), model_->LastSetupChange());
  CString cy("cy");
  first->AddPanicUser(cy);
  ASSERT_EQ(0, setups.ModifyAlertSetup(*first, &status));
  // The head, then a program as kind and text, then the users as kind, count and three names, the
  // added one included.
  EXPECT_EQ(static_cast<size_t>(20 + (4 + w) + (8 + 3 * w)), model_->LastSetupChange().size());

  model_->HoldSetupLock("other", "elsewhere");
  char* user = nullptr;
  char* machine = nullptr;
  // A refused lock still fills both names, so a console can say who holds it.
  EXPECT_EQ(-1, setups.Lock(&user, &machine, &status));
  EXPECT_EQ(6000, status);
  EXPECT_STREQ("other", user);
  EXPECT_STREQ("elsewhere", machine);
  EXPECT_EQ(0, setups.Unlock(&status));
  // The same call that was refused above succeeds once Unlock has ended the other holder's lock.
  EXPECT_EQ(0, setups.Lock(&user, &machine, &status));

  EXPECT_EQ(0, setups.ValidateExename("tool.exe", &status));
  // The server's refusal comes back as -1 with its code in status; the two names differ only in
  // the ending.
  EXPECT_EQ(-1, setups.ValidateExename("tool", &status));
  EXPECT_EQ(6050, status);
}

}  // namespace
