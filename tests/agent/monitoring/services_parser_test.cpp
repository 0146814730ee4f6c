// The parsers and request builders of the engine-state, user, session and
// alert services, on messages written byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "agent/admagent.h"
#include "agent/services/common/parsers.h"
#include "agent/services/common/requests.h"
#include "services_messages.h"

namespace {

// Lays out payloads with Bytes, lets Message put the header before them and passes a View of the
// result to a parser; then the return code, the status and the values handed out are checked.
// Requests go the other way: a builder fills a WireWriter, whose bytes are compared with a payload
// laid out by hand. The TextCoding constants choose whether texts carry a code-set tag and which
// code set the client reads. No connection or service object takes part, so a failure here points
// at the parsers, the builders or the Session and alert classes.
const char* const kClient = "en_us.utf8";
const char* const kServer = "en_us.8859-1";  // another code set: texts are converted
// The flag says whether texts are tagged. Without tags the bytes pass through unconverted,
// whatever the client's code set is.
const TextCoding kPlain{false, kClient};
const TextCoding kTagged{true, kClient};
const TextCoding kLatin1Client{true, kServer};  // a client in Latin-1, reading tagged texts

// The view points into the string and copies nothing, so the string must outlive it. A temporary
// message passed within one call expression lives long enough.
MessageView View(const std::string& message, const TextCoding& coding) {
  return MessageView{message.data(), static_cast<int>(message.size()), coding};
}

// The console's formats of the test's alert types.
bool TestFormats(int type, CString& format) {
  // The directives tell the alert parsers how to read an argument: %s is text, %ld a number, and
  // 1001 has both. False means there is no format, and then the argument is left alone.
  switch (type) {
    case 1001: format = "Space %s is %ld%% full"; return true;
    case 2000: format = "Log file %s is full"; return true;
    case 3000: format = "%ld pages are damaged"; return true;
    case 4000: format = "The server restarted"; return true;
    default: return false;
  }
}

TEST(EngineStateParser, ReadsTheStateOnlyWithStatusZero) {
  struct Case {
    std::string payload;
    int result, status, state;
  } cases[] = {
      {Bytes().Int(0).Int(42).Str(), kParseOk, 0, 42},
      {Bytes().Int(6001).Str(), kParseOk, 6001, -1},         // the state stays as it was
      {Bytes().Int(6001).Int(42).Str(), kParseOk, 6001, -1},
      {Bytes().Int(0).Str(), kParseMalformed, kParseMalformed, -1},
      {std::string("\0\0", 2), kParseMalformed, kParseMalformed, -1},
  };
  for (const Case& c : cases) {
    // Start values that no case sends: a state still at -1 was not written, while the status must
    // be overwritten each time, with kParseMalformed if the message is malformed.
    int status = -5, state = -1;
    std::string message = Message(1004, c.payload);
    EXPECT_EQ(c.result, ParseEngineState(View(message, kPlain), &status, &state));
    EXPECT_EQ(c.status, status);
    EXPECT_EQ(c.state, state);
  }
}

// The payload length stands at offset 23 of the header. It must equal the bytes that really
// follow, or a parser could be led past them.
TEST(MessageHeader, ALengthThatDisagreesWithTheBytesReceivedIsMalformed) {
  std::string message = Message(1004, Bytes().Int(0).Int(7).Str());
  // The true length is 8: one less, one more, zero, negative and the largest int must all be
  // refused.
  for (int32_t length : {0, 7, 9, -1, 0x7fffffff}) {
    std::string bad = message;
    Bytes field;
    field.Int(length);
    bad.replace(23, 4, field.Str());
    int status = 0, state = 0;
    EXPECT_EQ(kParseMalformed, ParseEngineState(View(bad, kPlain), &status, &state)) << length;
  }
  int status = 0, state = 0;
  // The length field takes bytes 23 to 26, so a header needs 27 bytes; with 26 the length itself
  // cannot be read.
  EXPECT_EQ(kParseMalformed, ParseEngineState(MessageView{message.data(), 26, kPlain}, &status, &state));
}

TEST(LockOwnerParser, ReadsTheHolderConvertedAndCut) {
  // Longer than the 257-byte field, so the machine name fills it and comes out as 256 characters
  // and the terminator.
  std::string longMachine(300, 'm');
  std::string message =
      Message(1006, Bytes().Int(6028).Text("op\xe9rateur", 19, kServer).Text(longMachine, 257, kServer).Str());
  char user[19], machine[257];
  ASSERT_EQ(kParseOk, ParseLockOwner(View(message, kTagged), user, machine));
  EXPECT_STREQ("op\xc3\xa9rateur", user);
  EXPECT_EQ(std::string(256, 'm'), machine);
  // One byte short of the machine field.
  std::string shortMessage = Message(1006, Bytes().Int(6028).Text("a", 19).Field("b", 256).Str());
  EXPECT_EQ(kParseMalformed, ParseLockOwner(View(shortMessage, kPlain), user, machine));
  EXPECT_STREQ("", user);
  // The status alone names nobody; a part of the user's field is malformed.
  ASSERT_EQ(kParseOk, ParseLockOwner(View(message, kTagged), user, machine));
  EXPECT_EQ(kParseOk, ParseLockOwner(View(Message(1006, Bytes().Int(6028).Str()), kTagged), user, machine));
  EXPECT_STREQ("", user);
  EXPECT_STREQ("", machine);
  // Four bytes after the status are neither nothing nor a whole 19-byte name.
  EXPECT_EQ(kParseMalformed, ParseLockOwner(View(Message(1006, Bytes().Int(6028).Int(0).Str()), kPlain), user, machine));
}

TEST(UserListParser, ReadsNamesWithAndWithoutTags) {
  for (bool tags : {false, true}) {
    // A null tag makes Text write the bare field; otherwise the server's code set goes before it.
    const char* tag = tags ? kServer : nullptr;
    std::string message =
        Message(1011, Bytes().Int(0).Int(3).Text("ann", 19, tag).Text("b\xf6rje", 19, tag).Text("", 19, tag).Str());
    CStringArray users;
    int status = -1;
    ASSERT_EQ(kParseOk, ParseUserList(View(message, tags ? kTagged : kPlain), &status, users)) << tags;
    ASSERT_EQ(3, users.GetSize());
    EXPECT_STREQ("ann", users[0]);
    EXPECT_STREQ(tags ? "b\xc3\xb6rje" : "b\xf6rje", users[1]);
    // An empty name still counts as an entry, so the list agrees with the count sent.
    EXPECT_STREQ("", users[2]);
  }
}

// Latin-1 "a" and n times e-acute, and what a UTF-8 client reads of it.
std::string LatinE(int n) { return "a" + std::string(static_cast<size_t>(n), '\xe9'); }
// The result has 1 + 2n bytes. Because of the leading "a", an even byte limit falls inside a
// character, which is what the cutting tests need.
std::string Utf8E(int n) {
  std::string text = "a";
  for (int i = 0; i < n; ++i) text += "\xc3\xa9";
  return text;
}

// User names in the list are kept at full length, while the session names and the lock holder must
// fit 18 bytes and a terminator. A cut at exactly 18 would split a two-byte character in both
// cases.
TEST(ConvertedTexts, UserNamesStayWholeOtherFieldsAreCutBetweenCharacters) {
  const TextCoding sjisClient{false, "ja_jp.sjis"};
  std::string sjis = "a";
  // The "a" shifts the pairs to odd offsets: 19 bytes hold nine whole pairs, 18 would end in half
  // a pair, so the cut falls at 17.
  for (int i = 0; i < 12; ++i) sjis += "\x82\xa0";  // 25 bytes, double-byte characters after the "a"
  struct Case {
    const char* what;
    TextCoding coding;
    std::string sent;  // the name as the server sends it
    std::string user;  // what the user list keeps
    std::string cut;   // the session's user name and owner, and the lock holder
  } cases[] = {
      // 18 Latin-1 bytes grow to 35: the user keeps them all, the others end
      // at the last whole character within 18 bytes.
      {"latin-1 to utf-8", kTagged, LatinE(17), Utf8E(17), Utf8E(8)},
      // Untagged, 19 bytes fill the field: the user keeps them as sent.
      {"shift-jis as sent", sjisClient, sjis.substr(0, 19), sjis.substr(0, 19), sjis.substr(0, 17)},
  };
  for (const Case& c : cases) {
    const char* tag = c.coding.tags ? kServer : nullptr;
    CStringArray users;
    int status = -1;
    ASSERT_EQ(kParseOk, ParseUserList(View(Message(1011, Bytes().Int(0).Int(1).Text(c.sent, 19, tag).Str()), c.coding),
                                      &status, users))
        << c.what;
    ASSERT_EQ(1, users.GetSize());
    EXPECT_EQ(c.user, std::string(users[0])) << c.what;

    // Tagged, 21 Latin-1 bytes grow to 41; untagged, 25 bytes are sent. Both pass 18 bytes, and
    // the session must end at the same character as the shorter name.
    std::string longer = c.coding.tags ? LatinE(20) : sjis;  // fills more of the session's 27 bytes
    std::string record = Bytes().Int(1).Text(longer, 27, tag).Text(longer, 27, tag).Int(0).Int(0).Str();
    SessionArray sessions;
    ASSERT_EQ(kParseOk, ParseSessionList(View(Message(1022, Bytes().Int(0).Int(1).Str() + record), c.coding),
                                         &status, sessions))
        << c.what;
    ASSERT_EQ(1, sessions.GetSize());
    EXPECT_EQ(c.cut, sessions[0]->GetUserNameA()) << c.what;
    EXPECT_EQ(c.cut, sessions[0]->GetResourceOwner()) << c.what;
    // The array holds plain pointers, so its sessions have to be deleted separately.
    DeleteElements(sessions);

    // These sizes are the contract of ParseLockOwner, which is given no lengths: 18 and 256
    // characters, each with a terminator.
    char user[19], machine[257];
    std::string refusal = Bytes().Int(6028).Text(c.sent, 19, tag).Text("m", 257, tag).Str();
    ASSERT_EQ(kParseOk, ParseLockOwner(View(Message(1006, refusal), c.coding), user, machine)) << c.what;
    EXPECT_EQ(c.cut, user) << c.what;
  }
}

TEST(ConvertedTexts, AlertArgumentsAndRequestNamesAreCutBetweenCharacters) {
  // An alert argument of 201 Latin-1 bytes grows to 401: 255 bytes are whole characters.
  std::string area = Bytes().Text(LatinE(200), 257, kServer).Str();
  std::string message = Message(1030, Bytes().Int(0).Int(9).Int(2000).Int(1).Raw(area).Int(0).Str());
  Alert* alert = nullptr;
  int status = -1;
  ASSERT_EQ(kParseOk, ParseNewAlert(View(message, kTagged), TestFormats, &status, &alert));
  ASSERT_NE(nullptr, alert);
  // 1 + 2 * 127 = 255 bytes. One more e-acute would make 257 and leave no room in a 257-byte field
  // for the terminator.
  EXPECT_EQ(Utf8E(127), alert->GetMiscStr());
  delete alert;
  // A name of the console's longer than its field goes out cut after a whole character.
  CStringArray names;
  names.Add("");
  // The 19-byte field has room for 18 and a terminator, so 17 bytes go out: "a" and eight
  // e-acutes.
  names.Add(Utf8E(10).c_str());  // 21 bytes
  WireWriter out;
  // The coding is untagged, so the name is sent in the client's own bytes and only shortened.
  ASSERT_TRUE(BuildDialogue(out, kPlain, 5, 6, 1, &names));
  ASSERT_EQ(12 + 19, out.Size());
  EXPECT_EQ(Utf8E(8), std::string(out.Data() + 12));
}

TEST(UserListParser, ACountBeyondTheBytesOrBelowZeroAddsNothing) {
  // One name is present. A count of 2 asks for one too many, -1 is no count, and the two large
  // ones times 19 bytes exceed a 32-bit int, so a size check that wrapped around could let them
  // through.
  for (int32_t count : {2, -1, 0x7fffffff, 0x40000000}) {
    std::string message = Message(1010, Bytes().Int(0).Int(count).Text("ann", 19).Str());
    CStringArray users;
    int status = 0;
    EXPECT_EQ(kParseMalformed, ParseUserList(View(message, kPlain), &status, users)) << count;
    EXPECT_EQ(kParseMalformed, status);
    // Even the name that is present is not added.
    EXPECT_EQ(0, users.GetSize());
  }
}

// Two texts and three ints. The closing -99 is there to be noticed: a parser that took the time
// from the wrong int would return it.
std::string SessionRecord(int32_t id, const std::string& user, const std::string& owner, int32_t time,
                          const char* tag) {
  return Bytes().Int(id).Text(user, 27, tag).Text(owner, 27, tag).Int(time).Int(-99).Str();
}

// Two records are needed to test the record size, since a wrong step shows only in where the
// second one starts.
TEST(SessionListParser, RecordsAre12Plus2WBytesAndLongNamesAreCutTo18) {
  std::string name26 = "abcdefghijklmnopqrstuvwxyz";
  for (bool tags : {false, true}) {
    const char* tag = tags ? kServer : nullptr;
    std::string payload = Bytes().Int(0).Int(2).Str() + SessionRecord(7, name26, "own", 1000, tag) +
                          SessionRecord(8, "bo", name26, 2000, tag);
    // W is 27 bytes, or 60 with the 33-byte tag: 8 + 2 * 66 = 140 bytes untagged and 8 + 2 * 132 =
    // 272 tagged.
    ASSERT_EQ(8 + 2 * (12 + 2 * (tags ? 60 : 27)), static_cast<int>(payload.size()));
    std::string message = Message(1022, payload);
    SessionArray sessions;
    int status = -1;
    ASSERT_EQ(kParseOk, ParseSessionList(View(message, tags ? kTagged : kPlain), &status, sessions));
    ASSERT_EQ(2, sessions.GetSize());
    EXPECT_EQ(7, sessions[0]->GetSessionID());
    EXPECT_STREQ("abcdefghijklmnopqr", sessions[0]->GetUserNameA());
    EXPECT_STREQ("own", sessions[0]->GetResourceOwner());
    EXPECT_EQ(1000, sessions[0]->GetTimeDate());
    // A session list carries no statements; until an SQL reply is applied the pointer is null.
    EXPECT_EQ(nullptr, sessions[0]->GetSqlStatement());
    EXPECT_STREQ("abcdefghijklmnopqr", sessions[1]->GetResourceOwner());
    EXPECT_EQ(2000, sessions[1]->GetTimeDate());
    DeleteElements(sessions);
  }
}

TEST(SessionListParser, ANonZeroStatusIsWellFormedWithNoSessions) {
  // The 5 after the status must not be taken for a count: five sessions with no bytes behind them
  // would be malformed.
  for (std::string payload : {Bytes().Int(77).Str(), Bytes().Int(77).Int(5).Str()}) {
    std::string message = Message(1022, payload);
    SessionArray sessions;
    int status = 0;
    EXPECT_EQ(kParseOk, ParseSessionList(View(message, kPlain), &status, sessions));
    EXPECT_EQ(77, status);
    EXPECT_EQ(0, sessions.GetSize());
  }
}

TEST(SessionListParser, ARecordCutShortDropsTheWholeList) {
  // The second record has 40 of its 66 bytes. The header's length is right for what is sent, so
  // only the check of the record itself can catch it.
  std::string payload = Bytes().Int(0).Int(2).Str() + SessionRecord(1, "a", "b", 0, nullptr) +
                        SessionRecord(2, "c", "d", 0, nullptr).substr(0, 40);
  std::string message = Message(1021, payload);
  SessionArray sessions;
  int status = 0;
  EXPECT_EQ(kParseMalformed, ParseSessionList(View(message, kPlain), &status, sessions));
  // The first session was complete but is dropped too, so a caller never shows part of a list.
  EXPECT_EQ(0, sessions.GetSize());
}

TEST(SqlReplyParser, TheStatementIsTheRestOfThePayload) {
  // The text starts after two ints, at payload offset 8, or at 41 when a 33-byte tag follows them.
  // It ends at the first zero byte or at the end of the payload. The literal "sel\xe9" "ct" is
  // split because the c would otherwise be read as a further hex digit.
  struct Case {
    const char* what;
    std::string payload;
    TextCoding coding;
    int result;
    const char* statement;  // null: none
  } cases[] = {
      {"8 bytes", Bytes().Int(0).Int(5).Str(), kPlain, kParseOk, nullptr},
      {"41 bytes tagged", Bytes().Int(0).Int(5).Text("", 0, kServer).Str(), kTagged, kParseOk, nullptr},
      {"8 bytes tagged", Bytes().Int(0).Int(5).Str(), kTagged, kParseOk, nullptr},
      {"7 bytes", Bytes().Int(0).Raw("abc").Str(), kPlain, kParseMalformed, nullptr},
      {"unterminated", Bytes().Int(0).Int(5).Raw("select 1").Str(), kPlain, kParseOk, "select 1"},
      {"terminated early", Bytes().Int(0).Int(5).Raw(std::string("ab\0cd", 5)).Str(), kPlain, kParseOk, "ab"},
      {"converted", Bytes().Int(0).Int(5).Text("", 0, kServer).Raw("select '\xe9'").Str(), kTagged, kParseOk,
       "select '\xc3\xa9'"},
      // A text that cannot be converted is kept as sent, not taken for none.
      {"unknown code set", Bytes().Int(0).Int(5).Text("", 0, "zz_zz.none").Raw("sel\xe9" "ct").Str(), kTagged,
       kParseOk, "sel\xe9" "ct"},
      {"not in its code set", Bytes().Int(0).Int(5).Text("", 0, "en_us.utf8").Raw("a\xff\xfe").Str(), kLatin1Client,
       kParseOk, "a\xff\xfe"},
      {"refused", Bytes().Int(6010).Str(), kPlain, kParseOk, nullptr},
  };
  for (const Case& c : cases) {
    std::string message = Message(1025, c.payload);
    // An address that is not null, so the checks show that the parser sets the pointer in each
    // case, malformed ones included.
    char* statement = reinterpret_cast<char*>(1);
    EXPECT_EQ(c.result, ParseSqlReply(View(message, c.coding), &statement)) << c.what;
    if (c.statement) {
      ASSERT_NE(nullptr, statement) << c.what;
      EXPECT_STREQ(c.statement, statement) << c.what;
    } else {
      EXPECT_EQ(nullptr, statement) << c.what;
    }
    // The statement belongs to the caller; for the cases without one this deletes null, which does
    // nothing.
    delete[] statement;
  }
}

// UpdateSql takes the whole reply, header included, and replaces what the session held. A copy
// made in between must keep its own text.
TEST(SessionUpdateSql, ReplacesTheStatementAndDeepCopiesFollowIt) {
  Session session(3, "u", "o", 0);
  std::string reply = Message(1025, Bytes().Int(0).Int(0).Raw("select 2").Str());
  session.UpdateSql(&reply[0], 0);
  ASSERT_STREQ("select 2", session.GetSqlStatement());
  Session copy(&session);
  std::string empty = Message(1025, Bytes().Int(0).Int(0).Str());
  // A reply without a text clears the old statement rather than leaving it in place.
  session.UpdateSql(&empty[0], 0);
  EXPECT_EQ(nullptr, session.GetSqlStatement());
  EXPECT_STREQ("select 2", copy.GetSqlStatement());
  char* owned = copy.CopySqlStatement();
  EXPECT_STREQ("select 2", owned);
  // CopySqlStatement gives a buffer of its own, which the caller frees with delete[]; the session
  // keeps its statement.
  EXPECT_NE(copy.GetSqlStatement(), owned);
  delete[] owned;
}

// The area is put in raw, so that a case decides where number, tag and text stand. It must be
// exactly W bytes, or the time after it would be read from the wrong place.
std::string AlertRecord(int32_t id, int32_t type, int32_t category, const std::string& area, int32_t time) {
  return Bytes().Int(id).Int(type).Int(category).Raw(area).Int(time).Str();
}

// The format decides what is read from the area but never how long it is. An area of unknown
// meaning can thus be stepped over without losing the next record.
TEST(AlertParser, TheArgumentAreaFollowsTheFormatAndIsAlwaysWBytes) {
  // Each area adds up to W: untagged 4 + 253 or 257, tagged 4 + 33 + 253, 33 + 257 or, without a
  // format, 4 + 286. The "junk" must not turn up in the text.
  struct Case {
    const char* what;
    bool tags;
    int32_t type;
    std::string area;
    const char* text;
    long number;
  } cases[] = {
      {"1001 plain", false, 1001, Bytes().Int(93).Text("dbs\xe9", 253).Str(), "dbs\xe9", 93},
      {"1001 tagged: the tag after the number", true, 1001, Bytes().Int(93).Text("dbs\xe9", 253, kServer).Str(),
       "dbs\xc3\xa9", 93},
      {"text plain", false, 2000, Bytes().Text("log1", 257).Str(), "log1", 0},
      {"text tagged", true, 2000, Bytes().Text("log1", 257, kServer).Str(), "log1", 0},
      {"number", false, 3000, Bytes().Int(12).Field("junk", 253).Str(), "", 12},
      {"no argument", false, 4000, Bytes().Field("junk", 257).Str(), "", 0},
      {"no format", true, 5555, Bytes().Int(12).Field("junk", 286).Str(), "", 0},
  };
  for (const Case& c : cases) {
    int w = c.tags ? 290 : 257;
    // Guards the table itself: an area of the wrong size would make the parser look at fault.
    ASSERT_EQ(w, static_cast<int>(c.area.size())) << c.what;
    // Two records: the second starts 16 + W bytes after the first.
    std::string payload = Bytes().Int(0).Int(2).Str() + AlertRecord(11, c.type, 3, c.area, 500) +
                          AlertRecord(12, 4000, 4, std::string(static_cast<size_t>(w), '\0'), 600);
    std::string message = Message(1031, payload);
    AlertArray alerts;
    int status = -1;
    ASSERT_EQ(kParseOk, ParseAlertList(View(message, c.tags ? kTagged : kPlain), TestFormats, &status, alerts))
        << c.what;
    ASSERT_EQ(2, alerts.GetSize()) << c.what;
    EXPECT_EQ(11, alerts[0]->GetUniqueID());
    EXPECT_EQ(c.type, alerts[0]->GetType());
    EXPECT_EQ(3, alerts[0]->GetCategory());
    EXPECT_STREQ(c.text, alerts[0]->GetMiscStr()) << c.what;
    EXPECT_EQ(c.number, alerts[0]->GetMiscLong()) << c.what;
    EXPECT_EQ(500, alerts[0]->GetTimeDate());
    // The second alert is found only if the first area was stepped over in full, whatever its
    // format used of it.
    EXPECT_EQ(12, alerts[1]->GetUniqueID()) << c.what;
    EXPECT_EQ(600, alerts[1]->GetTimeDate()) << c.what;
    DeleteElements(alerts);
  }
}

TEST(AlertParser, NewAndClearedAlertsWithAndWithoutStatus) {
  std::string added = Message(1030, Bytes().Int(0).Str() + AlertRecord(9, 2000, 1, Bytes().Text("f", 257).Str(), 1));
  int status = -1;
  Alert* alert = nullptr;
  ASSERT_EQ(kParseOk, ParseNewAlert(View(added, kPlain), TestFormats, &status, &alert));
  ASSERT_NE(nullptr, alert);
  EXPECT_EQ(9, alert->GetUniqueID());
  EXPECT_STREQ("f", alert->GetMiscStr());
  delete alert;
  std::string failed = Message(1030, Bytes().Int(31).Str());
  // The pointer still has the value of the deleted alert, so the null checked below must come from
  // the parser.
  EXPECT_EQ(kParseOk, ParseNewAlert(View(failed, kPlain), TestFormats, &status, &alert));
  EXPECT_EQ(31, status);
  EXPECT_EQ(nullptr, alert);
  std::string cut = added.substr(0, added.size() - 1);
  // The length is lowered along with the bytes, so that the header agrees and the record check is
  // what fails. The payload has 277 bytes, 0x115, so its low byte goes from 0x15 to 0x14 with no
  // borrow.
  cut[23] = static_cast<char>(cut[23] - 1);
  EXPECT_EQ(kParseMalformed, ParseNewAlert(View(cut, kPlain), TestFormats, &status, &alert));
  EXPECT_EQ(nullptr, alert);

  int id = -1;
  std::string cleared = Message(1044, Bytes().Int(0).Int(9).Str());
  EXPECT_EQ(kParseOk, ParseAlertClear(View(cleared, kPlain), &status, &id));
  EXPECT_EQ(9, id);
  std::string clearFailed = Message(1044, Bytes().Int(8).Str());
  EXPECT_EQ(kParseOk, ParseAlertClear(View(clearFailed, kPlain), &status, &id));
  EXPECT_EQ(8, status);
  // The id was 9 before the call; a failure resets it to 0, so a caller cannot clear an alert left
  // over from an earlier message.
  EXPECT_EQ(0, id);
  std::string clearShort = Message(1044, Bytes().Int(0).Str());
  // With status 0 the id is required, so four bytes are too few, though the same length was fine
  // for status 8.
  EXPECT_EQ(kParseMalformed, ParseAlertClear(View(clearShort, kPlain), &status, &id));
}

TEST(SetupListParser, ProgramAndUsersByKindALaterUserListReplacesAnEarlier) {
  for (bool tags : {false, true}) {
    const char* tag = tags ? kServer : nullptr;
    Bytes payload;
    payload.Int(0).Int(2);
    // Setup 1: users, a program, then users again (these win).
    payload.Int(10).Int(1).Int(5).Int(6).Int(3);
    // Kind, count and names. Kind 1 below is the program and has no count; both 2 and 7 are read
    // as user lists.
    payload.Int(2).Int(1).Text("early", 257, tag);
    payload.Int(1).Text("run.exe", 257, tag);
    payload.Int(7).Int(2).Text("ann", 257, tag).Text("b\xf6", 257, tag);
    // Setup 2: no notifications.
    payload.Int(20).Int(0).Int(0).Int(0).Int(0);
    std::string message = Message(1046, payload.Str());
    AlertSetupArray setups;
    int status = -1;
    ASSERT_EQ(kParseOk, ParseSetupList(View(message, tags ? kTagged : kPlain), &status, setups)) << tags;
    ASSERT_EQ(2, setups.GetSize());
    AlertSetup* first = setups[0];
    EXPECT_EQ(10, first->GetAlertType());
    EXPECT_EQ(1, first->GetEnabled());
    EXPECT_EQ(5, first->GetMiscInt());
    EXPECT_EQ(6, first->GetAlertCondition());
    // A setup fresh from the server counts as unmodified.
    EXPECT_EQ(0, first->GetModified());
    EXPECT_STREQ("run.exe", first->GetExecute());
    // Two names and not three: the later list takes the place of "early" instead of being
    // appended.
    ASSERT_EQ(2, first->GetPanicUsers()->GetSize());
    EXPECT_STREQ("ann", first->GetPanicUsers()->GetAt(0));
    EXPECT_STREQ(tags ? "b\xc3\xb6" : "b\xf6", first->GetPanicUsers()->GetAt(1));
    // Three notifications were sent, but the setup counts what it holds: one program and one user
    // list.
    EXPECT_EQ(2, first->GetNumberOfNotifications());
    EXPECT_EQ(0, setups[1]->GetNumberOfNotifications());
    DeleteElements(setups);
  }
}

TEST(SetupListParser, CountsThatDoNotFitTheBytesAreMalformed) {
  // Each payload goes wrong at a different level: the notification count, the user count, a text
  // field or the setup's head. The second claims 1000 notifications with four bytes left.
  std::string cases[] = {
      Bytes().Int(0).Int(1).Int(1).Int(1).Int(1).Int(1).Int(-1).Str(),               // notifications < 0
      Bytes().Int(0).Int(1).Int(1).Int(1).Int(1).Int(1).Int(1000).Int(1).Str(),      // more than the bytes
      Bytes().Int(0).Int(1).Int(1).Int(1).Int(1).Int(1).Int(1).Int(2).Int(3).Text("a", 257).Str(),  // 3 users, 1
      Bytes().Int(0).Int(1).Int(1).Int(1).Int(1).Int(1).Int(1).Int(1).Field("x", 200).Str(),  // short program
      Bytes().Int(0).Int(1).Int(1).Int(1).Str(),                                      // short head
  };
  for (const std::string& payload : cases) {
    std::string message = Message(1046, payload);
    AlertSetupArray setups;
    int status = 0;
    EXPECT_EQ(kParseMalformed, ParseSetupList(View(message, kPlain), &status, setups)) << payload.size();
    // No setup is handed out, not even one whose head was complete.
    EXPECT_EQ(0, setups.GetSize());
  }
}

TEST(DialogueRequest, TheHeadIs12BytesAndNamesStartAtElementOne) {
  // Element 0 only takes up its place; the expected bytes below never contain "ignored".
  CStringArray names;
  names.Add("ignored");
  names.Add("ann");
  names.Add("bob");
  struct Case {
    int count;
    bool tags;
    int size;
  } cases[] = {{0, false, 12}, {0, true, 12}, {2, false, 12 + 2 * 19}, {2, true, 12 + 2 * 52}};
  for (const Case& c : cases) {
    WireWriter out;
    ASSERT_TRUE(BuildDialogue(out, c.tags ? kTagged : kPlain, 5, 6, c.count, &names));
    ASSERT_EQ(c.size, out.Size());
    // Requests carry the client's own code set, since the texts go out unconverted and the server
    // has to know how to read them.
    std::string tag = c.tags ? Bytes().Field(kClient, 33).Str() : std::string();
    Bytes expected;
    expected.Int(5).Int(6).Int(c.count);
    if (c.count) expected.Raw(tag).Field("ann", 19).Raw(tag).Field("bob", 19);
    EXPECT_EQ(expected.Str(), std::string(out.Data(), static_cast<size_t>(out.Size())));
  }
  WireWriter out;
  // A refusal is the false result: a count beyond the array, a negative count, or names announced
  // without an array.
  EXPECT_FALSE(BuildDialogue(out, kPlain, 5, 6, 3, &names));  // needs 4 elements
  EXPECT_FALSE(BuildDialogue(out, kPlain, 5, 6, -1, &names));
  EXPECT_FALSE(BuildDialogue(out, kPlain, 5, 6, 1, nullptr));
  // With a count of 0 the array is not needed, so null is accepted.
  EXPECT_TRUE(BuildDialogue(out, kPlain, 5, 6, 0, nullptr));
}

TEST(SetupChangeRequest, PayloadIs20PlusTheNotificationsPresent) {
  // Both setups have the same head values and differ in the program and, after the loop, the
  // users, so the two requests differ only in the notifications.
  AlertSetup bare(10, 1, 5, 6, 0, nullptr, nullptr);
  AlertSetup full(10, 1, 5, 6, 0, nullptr, "run.exe");
  CString names[] = {"ann", "bob", "cy"};
  for (CString& name : names) full.AddPanicUser(name);
  for (bool tags : {false, true}) {
    int w = tags ? 290 : 257;
    WireWriter bareOut;
    BuildSetupChange(bareOut, tags ? kTagged : kPlain, bare);
    // The head is type, enabled, 4, 5 and the number of notifications. That number is 0 here:
    // absent parts are left out, not sent empty.
    EXPECT_EQ(Bytes().Int(10).Int(1).Int(4).Int(5).Int(0).Str(),
              std::string(bareOut.Data(), static_cast<size_t>(bareOut.Size())));
    WireWriter fullOut;
    BuildSetupChange(fullOut, tags ? kTagged : kPlain, full);
    // Untagged 20 + 261 + 779 = 1060 bytes, tagged 20 + 294 + 878 = 1192.
    ASSERT_EQ(20 + (4 + w) + (8 + 3 * w), fullOut.Size());
    const char* tag = tags ? kClient : nullptr;
    Bytes expected;
    // The program goes first as kind 1, then the users as kind 2 with their count. The three users
    // make one notification, hence the 2 in the head.
    expected.Int(10).Int(1).Int(4).Int(5).Int(2).Int(1).Text("run.exe", 257, tag);
    expected.Int(2).Int(3).Text("ann", 257, tag).Text("bob", 257, tag).Text("cy", 257, tag);
    EXPECT_EQ(expected.Str(), std::string(fullOut.Data(), static_cast<size_t>(fullOut.Size())));
  }
}

TEST(OtherRequests, LockIdChangeAndValidatePayloads) {
  WireWriter lock;
  BuildLockRequest(lock, kTagged, "me", "box");
  // Each text has its own tag directly before it: 52 bytes for the user and 290 for the machine,
  // 342 in all.
  EXPECT_EQ(Bytes().Text("me", 19, kClient).Text("box", 257, kClient).Str(),
            std::string(lock.Data(), static_cast<size_t>(lock.Size())));
  WireWriter id, change, validate;
  BuildIdRequest(id, 77);
  BuildChangeRequest(change, -3);
  BuildValidateRequest(validate, kPlain, "prog");
  EXPECT_EQ(Bytes().Int(77).Str(), std::string(id.Data(), 4));
  // A negative value must go out unchanged as a signed 32-bit int.
  EXPECT_EQ(Bytes().Int(-3).Str(), std::string(change.Data(), 4));
  // The name fills a fixed 257-byte field, so the request has the same size for a short program
  // name as for a long one.
  EXPECT_EQ(Bytes().Field("prog", 257).Str(), std::string(validate.Data(), static_cast<size_t>(validate.Size())));
}

}  // namespace
