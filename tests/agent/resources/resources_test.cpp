// The drives and databases services against the simulator over TCP: the lists
// as the Server Agent sends them, names that cannot be converted, the lookups
// between display and original names, and replies whose counts lie.
#include <gtest/gtest.h>

#include <string>

#include "agent/core/wire.h"
#include "agent/core/wire_cursor.h"
#include "agent/services/resources/databases.h"
#include "agent/services/resources/drives.h"
#include "agent/services/common/parsers.h"
#include "agent/services/resources/resource_requests.h"
#include "connect_fixture.h"
#include "log_tail.h"
#include "resources_model.h"
#include "services_fixture.h"

namespace {

using agentsim::ResourcesModel;

// Uses the client's own writer, so the numbers have the byte order that the parsers expect. The
// size is given explicitly because the bytes contain zeros.
std::string Ints(std::initializer_list<int32_t> values) {
  WireWriter out;
  for (int32_t v : values) out.PutInt32(v);
  return std::string(out.Data(), static_cast<size_t>(out.Size()));
}

// A text field of that width: tag (when given) and text, zero-filled.
std::string Field(const std::string& tag, const std::string& text, int width) {
  std::string field;
  // An empty tag leaves the tag field out altogether. A test that needs a tag field full of zeros
  // has to put it in front itself.
  if (!tag.empty()) {
    field.assign(kLocaleWidth, '\0');
    field.replace(0, tag.size(), tag);
  }
  std::string plain(static_cast<size_t>(width), '\0');
  // The text must not be longer than the width: replace would then make the field grow and shift
  // everything after it.
  plain.replace(0, text.size(), text);
  return field + plain;
}

// Drives and Databases are made directly on the fixture's server and take their snapshots over its
// connection, while the model supplies the lists. Most tests set the model first, take a snapshot
// and then compare what the services hold.
class ResourcesTest : public ServiceTest {
 protected:
  ResourcesTest() : ServiceTest("res_svc") {}
  void SetUp() override {
    ServiceTest::SetUp();
    resources_ = std::make_unique<ResourcesModel>(sim_);
    drives_ = std::make_unique<Drives>(server_.get());
    databases_ = std::make_unique<Databases>(server_.get());
  }
  // The client's flag and the model's format have to change together, or the parsers would look
  // for tags that are not there or take them for names.
  void UseTexts(bool tags) {
    server_->taggedStrings = tags;
    resources_->SetTexts(tags, "en_us.8859-1");
  }
  // Copies the list into plain strings so that whole lists can be compared, and printed when they
  // differ.
  std::vector<std::string> Names(const CStringArray& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i) names.push_back(static_cast<const char*>(list.GetAt(i)));
    return names;
  }

  std::unique_ptr<ResourcesModel> resources_;
  std::unique_ptr<Drives> drives_;
  std::unique_ptr<Databases> databases_;
};

TEST_F(ResourcesTest, DrivesComeInTheOrderSentWithTheTotalBeforeTheFreeRoom) {
  for (bool tags : {false, true}) {
    UseTexts(tags);
    // The model takes the total before the free room, as the message has them, so 4000 is the
    // total and 1500 the free part. Different numbers make a swap visible.
    resources_->SetDrives({{"C:", "", 4000, 1500}, {"", "\\\\files\\sp\xE9", 9000, 7000}});
    int status = -1;
    ASSERT_EQ(0, drives_->Snapshot(&status)) << status;
    DriveArray& list = drives_->GetDriveList();
    ASSERT_EQ(2, list.GetSize());
    EXPECT_STREQ("C:", list[0]->GetDriveLetter());
    EXPECT_EQ(1500, list[0]->GetFreeKb());
    EXPECT_EQ(4000, list[0]->GetTotalKb());
    EXPECT_STREQ("C:", list[0]->GetName());
    EXPECT_STREQ("", list[1]->GetDriveLetter());
    // Latin-1 é arrives in the client's UTF-8 when tagged, as sent otherwise.
    const char* unc = tags ? "\\\\files\\sp\xC3\xA9" : "\\\\files\\sp\xE9";
    EXPECT_STREQ(unc, list[1]->GetUNCName());
    // The first drive is shown by its letter; this one has none and is shown by its UNC name.
    EXPECT_STREQ(unc, list[1]->GetName());
    EXPECT_EQ(7000, list[1]->GetFreeKb());
  }
}

// The letter's field is four bytes wide and "ABCD" fills it without a NUL. Keeping three
// characters leaves room for one.
TEST_F(ResourcesTest, ADriveLetterKeepsItsFirstThreeCharacters) {
  struct Case {
    const char* sent;
    const char* kept;
  } cases[] = {{"ABCD", "ABC"}, {"ABCDEFG", "ABC"}, {"D:\\", "D:\\"}, {"E", "E"}, {"", ""}};
  for (bool tags : {false, true}) {
    UseTexts(tags);
    for (const Case& c : cases) {
      resources_->SetDrives({{c.sent, "unc", 1, 2}});
      int status = -1;
      ASSERT_EQ(0, drives_->Snapshot(&status)) << status;
      ASSERT_EQ(1, drives_->GetDriveList().GetSize());
      EXPECT_STREQ(c.kept, drives_->GetDriveList()[0]->GetDriveLetter()) << c.sent;
      // The field after the letter must still be read from its right place, however long the
      // letter was.
      EXPECT_STREQ("unc", drives_->GetDriveList()[0]->GetUNCName());
    }
  }
}

TEST_F(ResourcesTest, NamesThatCannotBeConvertedGetPlaceholdersNumberedFromOneInEachSnapshot) {
  UseTexts(true);
  // The second round shows that the numbering starts again at 1 and that a snapshot replaces the
  // lists: the same three names come back, not six.
  for (int round = 0; round < 2; ++round) {
    int status = -1;
    ASSERT_EQ(0, databases_->Snapshot(&status)) << status;
    EXPECT_EQ((std::vector<std::string>{"payroll", "<Unknown Db 1>", "<Unknown Db 2>"}),
              Names(databases_->GetDisplayNames()));
    // The original bytes are kept beside the placeholders because requests have to send them back.
    // C3 28 is not valid UTF-8, so that name gets a placeholder although its locale names the
    // client's own code set.
    EXPECT_EQ((std::vector<std::string>{"payroll", "stock", "lager\xC3\x28"}), Names(databases_->GetOriginalNames()));
    EXPECT_EQ((std::vector<std::string>{"en_us.8859-1", "xx_yy.nowhere", "en_us.utf-8"}),
              Names(databases_->GetOriginalLocales()));
  }
}

TEST_F(ResourcesTest, WithoutTagsNamesAreShownAsSentAndHaveNoLocale) {
  UseTexts(false);
  // The last name has 18 characters, the most that fit in the 19-byte field with a NUL.
  resources_->SetDatabases({{"payroll", ""}, {"caf\xE9", ""}, {"eighteen_chars_abc", ""}});
  int status = -1;
  ASSERT_EQ(0, databases_->Snapshot(&status)) << status;
  EXPECT_EQ((std::vector<std::string>{"payroll", "caf\xE9", "eighteen_chars_abc"}), Names(databases_->GetDisplayNames()));
  EXPECT_EQ(Names(databases_->GetDisplayNames()), Names(databases_->GetOriginalNames()));
  // A name without a locale still has an empty entry, so the three lists keep the same length and
  // one index serves them all.
  EXPECT_EQ((std::vector<std::string>{"", "", ""}), Names(databases_->GetOriginalLocales()));
}

TEST_F(ResourcesTest, LookupsGoBetweenDisplayAndOriginalNamesAndTheFirstMatchWins) {
  UseTexts(true);
  // The first and third names differ in their bytes but look the same once converted, E9 from
  // 8859-1 and C3 A9 from UTF-8. The database without a locale gets the server's, en_us.8859-1.
  resources_->SetDatabases({{"caf\xE9", ""}, {"stock", "xx_yy.nowhere"}, {"caf\xC3\xA9", "en_us.utf-8"}});
  int status = -1;
  ASSERT_EQ(0, databases_->Snapshot(&status)) << status;
  // Both cafés show as the UTF-8 name; the first one is found.
  EXPECT_EQ((std::vector<std::string>{"caf\xC3\xA9", "<Unknown Db 1>", "caf\xC3\xA9"}),
            Names(databases_->GetDisplayNames()));
  // Room for a name of 18 characters and a locale of 32, each with its NUL.
  char original[19];
  char locale[33];
  ASSERT_TRUE(databases_->FindOriginalName("caf\xC3\xA9", original, locale));
  EXPECT_STREQ("caf\xE9", original);
  EXPECT_STREQ("en_us.8859-1", locale);
  ASSERT_TRUE(databases_->FindOriginalName("<Unknown Db 1>", original, locale));
  EXPECT_STREQ("stock", original);
  EXPECT_STREQ("xx_yy.nowhere", locale);
  EXPECT_FALSE(databases_->FindOriginalName("<Unknown Db 2>", original, locale));
  // A miss clears both buffers, so the "stock" found just before does not remain in them.
  EXPECT_STREQ("", original);
  EXPECT_STREQ("", locale);
  EXPECT_FALSE(databases_->FindOriginalName(nullptr, original, locale));

  CString shown = "untouched";
  ASSERT_TRUE(databases_->FindDisplayName("stock", &shown));
  EXPECT_STREQ("<Unknown Db 1>", shown);
  // This searches the original names, where only the third database has these bytes. The first
  // one's original is the single byte E9.
  ASSERT_TRUE(databases_->FindDisplayName("caf\xC3\xA9", &shown));
  EXPECT_STREQ("caf\xC3\xA9", shown);
  shown = "untouched";
  // Names are compared whole: neither a shorter nor a longer text matches "stock". Unlike the
  // lookup above, a miss leaves the caller's string as it was.
  EXPECT_FALSE(databases_->FindDisplayName("stoc", &shown));
  EXPECT_FALSE(databases_->FindDisplayName("stocks", &shown));
  EXPECT_STREQ("untouched", shown);
}

TEST_F(ResourcesTest, TheDatabasesOfASpaceAreAskedWithItsPayloadAndTheSpaceNameIsSkipped) {
  UseTexts(true);
  // The request and the start of the reply have the same form, the locale field and the space name
  // in 33 bytes, so one string serves for both.
  std::string spaceField = Field("en_us.8859-1", "rootdbs", 33);
  std::string asked;
  sim_.Handle(1070, [&](const agentsim::Request& request) {
    asked = request.payload;
    agentsim::Reply reply = agentsim::Reply::Status(
        0, spaceField + Ints({2}) + Field("en_us.8859-1", "one", 19) + Field("xx_yy.nowhere", "two", 19));
    reply.code = 1071;
    return reply;
  });
  WireWriter request;
  BuildSpaceNameRequest(request, CodingOf(server_.get()), "rootdbs", "en_us.8859-1");
  ASSERT_EQ(spaceField, std::string(request.Data(), static_cast<size_t>(request.Size())));
  // The service keeps its parsing of names but asks with another code and payload. The reply code
  // matters too, since a 1071 reply has the space name before the count.
  databases_->SetRequest(1070, 1071, request.Data(), request.Size());
  EXPECT_EQ(1070, databases_->RequestCode());
  EXPECT_EQ(1071, databases_->ReplyCode());
  int status = -1;
  ASSERT_EQ(0, databases_->Snapshot(&status)) << status;
  EXPECT_EQ(spaceField, asked);
  // The space name is not taken for a database, and the unknown locale of "two" gives the first
  // placeholder.
  EXPECT_EQ((std::vector<std::string>{"one", "<Unknown Db 1>"}), Names(databases_->GetDisplayNames()));

  // Without a locale the client's tags the name, an empty one is sent as it
  // came; without tags there is none.
  WireWriter clientTagged, emptyTag, plain;
  BuildSpaceNameRequest(clientTagged, CodingOf(server_.get()), "rootdbs", nullptr);
  EXPECT_EQ(Field("en_us.utf8", "rootdbs", 33), std::string(clientTagged.Data(), static_cast<size_t>(clientTagged.Size())));
  // An empty locale is not the same as none: null puts in the client's locale, while an empty text
  // sends a tag field of zeros.
  BuildSpaceNameRequest(emptyTag, CodingOf(server_.get()), "rootdbs", "");
  EXPECT_EQ(std::string(kLocaleWidth, '\0') + Field("", "rootdbs", 33),
            std::string(emptyTag.Data(), static_cast<size_t>(emptyTag.Size())));
  BuildSpaceNameRequest(plain, TextCoding{false, "en_us.utf8"}, "rootdbs", "en_us.8859-1");
  EXPECT_EQ(Field("", "rootdbs", 33), std::string(plain.Data(), static_cast<size_t>(plain.Size())));
  // Back to the plain list of databases with an empty payload, which shows that the space's
  // payload does not stay behind for later requests.
  databases_->SetRequest(1109, 1089, nullptr, 0);
  ASSERT_EQ(0, databases_->Snapshot(&status)) << status;
  EXPECT_EQ(3, databases_->GetDisplayNames().GetSize());
  EXPECT_EQ(1109, sim_.Requests().back().code);
  EXPECT_EQ("", sim_.Requests().back().payload);
}

// Replies whose counts or records do not fit the bytes received.
TEST_F(ResourcesTest, CountsThatTheBytesDoNotHoldAreMalformedAndKeepTheLastSnapshot) {
  UseTexts(false);
  int status = -1;
  ASSERT_EQ(0, drives_->Snapshot(&status));
  ASSERT_EQ(0, databases_->Snapshot(&status));
  // One drive record without tags is 4 + 8 + 257 = 269 bytes. The cases below promise more records
  // than follow, or cut the last byte off the only one.
  std::string drive = Field("", "C:", 4) + Ints({10, 5}) + Field("", "", 257);
  std::string database = Field("", "db", 19);
  struct Case {
    int code;
    int replyCode;
    std::string payload;  // after the status
  } cases[] = {
      {1069, 1068, Ints({2}) + drive},
      {1069, 1068, Ints({1}) + drive.substr(0, drive.size() - 1)},
      {1069, 1068, Ints({-1})},
      {1069, 1068, Ints({0x7FFFFFFF}) + drive},
      {1069, 1068, ""},
      {1109, 1089, Ints({3}) + database + database},
      {1109, 1089, Ints({-2}) + database},
      {1109, 1089, Ints({1})},
      {1109, 1071, Field("", "space", 33) + Ints({2}) + database},
      {1109, 1071, Field("", "space", 33)},
      {1109, 1071, Field("", "space", 20)},
  };
  // The counts are checked against the bytes that remain: three databases need 57 bytes and 38
  // follow. The largest int32 times the record size would overflow 32 bits, so that product must
  // not decide whether the records fit.
  for (const Case& c : cases) {
    sim_.Handle(c.code, [&c](const agentsim::Request&) {
      agentsim::Reply reply = agentsim::Reply::Status(0, c.payload);
      reply.code = c.replyCode;
      return reply;
    });
    status = 0;
    LogTail log;
    // The two arms have different pointer types, so one is cast to the common base to give the
    // expression a type.
    SnapshotSource* source = c.code == 1069 ? static_cast<SnapshotSource*>(drives_.get()) : databases_.get();
    EXPECT_EQ(-1, source->Snapshot(&status)) << c.replyCode << " " << c.payload.size();
    EXPECT_EQ(kParseMalformed, status);
    EXPECT_EQ(1u, log.Lines().size());
    // Both lists are checked after each bad reply, still with the two drives and three databases
    // from the start. A reply is taken over only as a whole, never record by record.
    EXPECT_EQ(2, drives_->GetDriveList().GetSize());
    EXPECT_EQ(3, databases_->GetDisplayNames().GetSize());
    EXPECT_EQ(3, databases_->GetOriginalNames().GetSize());
  }
}

TEST_F(ResourcesTest, ARefusalKeepsTheLastSnapshot) {
  UseTexts(false);
  int status = -1;
  ASSERT_EQ(0, drives_->Snapshot(&status));
  ASSERT_EQ(0, databases_->Snapshot(&status));
  // From here the model answers with this status, which must reach the caller unchanged, unlike
  // the parser's own status for a malformed reply.
  resources_->Refuse(6100);
  EXPECT_EQ(-1, drives_->Snapshot(&status));
  EXPECT_EQ(6100, status);
  EXPECT_EQ(-1, databases_->Snapshot(&status));
  EXPECT_EQ(6100, status);
  EXPECT_EQ(2, drives_->GetDriveList().GetSize());
  EXPECT_EQ(3, databases_->GetDisplayNames().GetSize());
}

// The exports on a server connected with cfConnectToServer.
class ResourcesApiTest : public ConnectFixture {
 protected:
  ResourcesApiTest() : ConnectFixture("res_api", "127.1"), model_(sim_) {}
  ResourcesModel model_;
};

TEST_F(ResourcesApiTest, DrivesForClientTypesTwoAndFourDatabasesForOne) {
  for (int type : {1, 2, 3, 4}) {
    ConnectAs(type);
    // The pointer starts as 1, a value no call would give, so the checks can tell a pointer set to
    // null from one left alone. It must not be followed.
    CTypedPtrArray<CObArray, Drive*>* drives = reinterpret_cast<CTypedPtrArray<CObArray, Drive*>*>(1);
    int status = -1;
    int result = cfSnapshotDrives(name_.c_str(), &drives, &status);
    if (type == 2 || type == 4) {
      // The drives export returns the number of drives when it succeeds; the databases export
      // below returns 0.
      EXPECT_EQ(2, result) << type;
      ASSERT_NE(nullptr, drives);
      EXPECT_STREQ("C:", drives->GetAt(0)->GetDriveLetter());
    } else {
      EXPECT_EQ(-1, result) << type;
      EXPECT_EQ(7028, status);
      // A refused drives call sets the caller's pointer to null.
      EXPECT_EQ(nullptr, drives);
    }
    CStringArray* names = reinterpret_cast<CStringArray*>(1);
    result = cfSnapshotDatabases(name_.c_str(), &names, &status);
    if (type == 1) {
      EXPECT_EQ(0, result);
      ASSERT_NE(nullptr, names);
      EXPECT_EQ(3, names->GetSize());
    } else {
      EXPECT_EQ(-1, result) << type;
      EXPECT_EQ(7028, status);
      // A refused databases call leaves the pointer as it was, so callers must look at the result
      // before they use it.
      EXPECT_EQ(reinterpret_cast<CStringArray*>(1), names);
    }
  }
}

TEST_F(ResourcesApiTest, ARefusedSnapshotGivesItsStatus) {
  // Type 4 may ask for drives, so the failure below comes from the server and not from the check
  // of the client type.
  ConnectAs(4);
  model_.Refuse(6100);
  CTypedPtrArray<CObArray, Drive*>* drives = nullptr;
  int status = 0;
  EXPECT_EQ(-1, cfSnapshotDrives(name_.c_str(), &drives, &status));
  EXPECT_EQ(6100, status);
  EXPECT_EQ(nullptr, drives);
  // Without a server of that name nothing is asked, and the status is 7025 and no longer the 6100
  // from the call before.
  EXPECT_EQ(-1, cfSnapshotDrives("res_api_none", &drives, &status));
  EXPECT_EQ(7025, status);
}

}  // namespace
