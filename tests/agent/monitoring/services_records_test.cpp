// The exported records of the services: construction, copies and the edits a
// console makes to an alert setup.
#include <gtest/gtest.h>

#include <string>

#include "agent/admagent.h"

namespace {

// Builds session, alert, alert setup and update records directly, with no server involved, and
// reads them back through their getters. Sessions, alerts and setups hold their own text, so the
// tests copy a record, change the source and expect the copy to stay as it was. The update records
// behave the other way: a copy shares the list of its source, and one owner has to free it. The
// last test covers the list helpers that copy and free such contents.
TEST(SessionRecord, NamesAreCutTo18AndCopiesAreDeep) {
  // The 26 letters are cut to the first 18, "a" to "r", and the null owner reads as an empty
  // string. CompareName works on the cut name, minds the case and answers false for null.
  Session session(4, "abcdefghijklmnopqrstuvwxyz", nullptr, 99);
  EXPECT_STREQ("abcdefghijklmnopqr", session.GetUserNameA());
  EXPECT_STREQ("", session.GetResourceOwner());
  EXPECT_TRUE(session.CompareID(4));
  EXPECT_FALSE(session.CompareID(5));
  EXPECT_TRUE(session.CompareName("abcdefghijklmnopqr"));
  EXPECT_FALSE(session.CompareName("ABCDEFGHIJKLMNOPQR"));
  EXPECT_FALSE(session.CompareName(nullptr));
  // Nine bytes hold the 8 characters and the terminator. The array is handed to the session and
  // not freed here.
  char* sql = new char[9];
  strcpy(sql, "select 1");
  session.SetSqlStatement(sql);
  Session assigned(1, "x", "y", 0);
  assigned = session;
  // Dropping the source's statement must leave the assigned record's text readable, which a shared
  // pointer would not.
  session.SetSqlStatement(nullptr);
  ASSERT_STREQ("select 1", assigned.GetSqlStatement());
  EXPECT_EQ(4, assigned.GetSessionID());
  EXPECT_EQ(99, assigned.GetTimeDate());
  // Self-assignment must keep the statement: an operator that freed its own text before copying
  // would lose it here.
  assigned = assigned;
  EXPECT_STREQ("select 1", assigned.GetSqlStatement());
  EXPECT_EQ(nullptr, session.CopySqlStatement());
}

TEST(AlertRecord, TheArgumentIsCutTo256AndCopied) {
  std::string text(300, 'a');
  Alert alert(1, 2, 3, text.c_str(), 4, 5);
  EXPECT_EQ(std::string(256, 'a'), alert.GetMiscStr());
  Alert none(6, 7, 8, nullptr, 0, 0);
  EXPECT_STREQ("", none.GetMiscStr());
  Alert copy(&alert);
  // Changed after the copy was made, so the copy still has type 2.
  alert.SetType(70);
  EXPECT_EQ(2, copy.GetType());
  EXPECT_EQ(3, copy.GetCategory());
  EXPECT_EQ(4, copy.GetMiscLong());
  EXPECT_EQ(5, copy.GetTimeDate());
  // Compares the two addresses, not the text: each record needs a buffer of its own.
  EXPECT_NE(alert.GetMiscStr(), copy.GetMiscStr());
  EXPECT_TRUE(copy.CompareID(1));
}

TEST(AlertSetupRecord, ConstructedFromConsecutive257ByteNames) {
  char names[3 * 257] = {};
  strcpy(names, "ann");
  // The second name fills its slot up to offset 513, right against "cy" at 514. A reader looking
  // for a terminator would run on into the third name.
  memset(names + 257, 'b', 257);  // unterminated: read within its 257 bytes, cut to 256
  strcpy(names + 514, "cy");
  AlertSetup setup(10, 1, 5, 6, 3, names, "run.exe");
  const CStringArray* users = setup.GetPanicUsers();
  ASSERT_EQ(3, users->GetSize());
  EXPECT_STREQ("ann", users->GetAt(0));
  EXPECT_EQ(std::string(256, 'b'), static_cast<const char*>(users->GetAt(1)));
  EXPECT_STREQ("cy", users->GetAt(2));
  EXPECT_EQ(0, setup.GetModified());
  // Three users and one command give 2: the users count once together, the command once.
  EXPECT_EQ(2, setup.GetNumberOfNotifications());
}

TEST(AlertSetupRecord, EditsAndNotificationCount) {
  AlertSetup setup(10, 1, 5, 6, 0, nullptr, nullptr);
  EXPECT_EQ(0, setup.GetNumberOfNotifications());
  setup.SetExecute(std::string(300, 'x').c_str());
  EXPECT_EQ(256u, strlen(setup.GetExecute()));
  EXPECT_EQ(1, setup.GetNumberOfNotifications());
  CString ann("ann"), bob("bob"), absent("nobody");
  setup.AddPanicUser(ann);
  setup.AddPanicUser(bob);
  // Duplicates are kept, so the list is now ann, bob, ann, yet the count stays at 2.
  setup.AddPanicUser(ann);
  EXPECT_EQ(2, setup.GetNumberOfNotifications());
  setup.ClearPanicUser(ann);  // the first "ann" only
  setup.ClearPanicUser(absent);
  ASSERT_EQ(2, setup.GetPanicUsers()->GetSize());
  EXPECT_STREQ("bob", setup.GetPanicUsers()->GetAt(0));
  EXPECT_STREQ("ann", setup.GetPanicUsers()->GetAt(1));
  setup.SetModified(1);
  AlertSetup copy(&setup);
  // The copy was taken before this, so emptying the source leaves the copy's two notifications in
  // place.
  setup.ClearAllPanicUsers();
  setup.SetExecute(nullptr);
  EXPECT_EQ(0, setup.GetNumberOfNotifications());
  EXPECT_EQ(2, copy.GetNumberOfNotifications());
  EXPECT_EQ(1, copy.GetModified());
  char first[] = "p1";
  char second[] = "p2";
  char* list[] = {first, second};
  // Replaces the list instead of adding to it: the size is 2 afterwards, not 4.
  copy.SetPanicUsers(2, list);
  ASSERT_EQ(2, copy.GetPanicUsers()->GetSize());
  EXPECT_STREQ("p2", copy.GetPanicUsers()->GetAt(1));
  setup = copy;
  EXPECT_STREQ("p1", setup.GetPanicUsers()->GetAt(0));
}

TEST(UpdateRecords, CarryTheirFieldsAndCopyPointersOnly) {
  EngineUpdate engine(3, 0);
  EngineUpdate engineCopy(0, 0);
  engineCopy = engine;
  EXPECT_EQ(3, engineCopy.GetState());
  EXPECT_EQ(0, engineCopy.GetStatus());
  auto* users = new CStringArray;
  users->Add("ann");
  ConnectedUsersUpdate usersUpdate(users, 0);
  // Both records now point at the same array, so it is deleted once, through the copy.
  ConnectedUsersUpdate usersCopy = usersUpdate;
  EXPECT_EQ(users, usersCopy.GetConnectedUsers());
  auto* sessions = new SessionArray;
  sessions->Add(new Session(1, "u", "o", 0));
  SessionsUpdate sessionsUpdate(sessions, 0);
  EXPECT_EQ(sessions, sessionsUpdate.GetSessionList());
  NewAlertUpdate alertUpdate(nullptr, 12);
  EXPECT_EQ(nullptr, alertUpdate.GetAlert());
  EXPECT_EQ(12, alertUpdate.GetStatus());
  AlertClearUpdate cleared(44, 0);
  EXPECT_EQ(44, cleared.GetAlertID());
  // Freed as admagent.h tells a console to.
  delete usersCopy.GetConnectedUsers();
  DeleteList(sessionsUpdate.GetSessionList());
  delete alertUpdate.GetAlert();
}

TEST(OwnedLists, CopyListIsDeepAndDeleteListTakesNull) {
  AlertArray alerts;
  alerts.Add(new Alert(1, 2, 3, "a", 0, 0));
  alerts.Add(new Alert(4, 5, 6, "b", 0, 0));
  AlertArray* copy = CopyList(alerts);
  ASSERT_EQ(2, copy->GetSize());
  EXPECT_NE(alerts[0], copy->GetAt(0));
  EXPECT_EQ(4, copy->GetAt(1)->GetUniqueID());
  // Frees the alerts and empties the array, which itself lives on the stack. The copy's "b" is
  // read afterwards to show that it does not depend on them.
  DeleteElements(alerts);
  EXPECT_EQ(0, alerts.GetSize());
  EXPECT_STREQ("b", copy->GetAt(1)->GetMiscStr());
  DeleteList(copy);
  // The type is spelled out because nullptr gives the template nothing to deduce it from.
  DeleteList<Alert>(nullptr);
}

}  // namespace
