// Adding spaces and storages: a type-1 space's storage is rounded to the
// space's allocation unit against the room on the drives, and the sizes that
// reach the Server Agent are the rounded ones. Also the databases of a space.
#include <gtest/gtest.h>

#include "agent/services/common/service_status.h"
#include "resources_model.h"
#include "storage_fixture.h"

namespace {

// Offsets of the storage's total size in the add requests, with tags: the
// space name (33 + 33), type, mirrored and multiple (6), the path (33 + 257).
constexpr size_t kAddSpaceTotalAt = 66 + 6 + 290;
// An existing space needs no type, mirrored flag or multiple in the request, so the size follows
// the path directly: 66 + 290 = 356, against 362 when a space is added.
constexpr size_t kAddStorageTotalAt = 66 + 290;

// A drive may have a letter, a UNC name or both. An empty letter makes the UNC name decide whether
// two drives are the same one.
struct DriveSpec {
  const char* letter;
  const char* unc;
  int freeKb;
};

// The total goes up to the next whole unit if the drives have room for the rounded size, and
// otherwise down, but not below one unit. With a unit of 8, 20 becomes 24 when 24 are free and 16
// when only 22 are. Storage and mirror on one drive need the room twice, 48; on two drives each
// needs 24.
struct SizeCase {
  const char* what;
  char type;
  int total, storageFree;
  DriveSpec drive;
  bool mirrored;
  DriveSpec mirror;
  // The free size moves by the same amount as the total and stops at 0. From 5 to 8 a free size of
  // 2 becomes 5; from 20 to 16 it would be -2 and becomes 0.
  int expectedTotal, expectedFree;
};

// Page size 2 and page size multiple 4: a unit of 8.
const SizeCase kSizeCases[] = {
    {"room to round up", 1, 20, 20, {"C:", "", 100}, false, {}, 24, 24},
    {"no room: round down", 1, 20, 20, {"C:", "", 22}, false, {}, 16, 16},
    {"below one unit: one unit anyway", 1, 5, 2, {"C:", "", 2}, false, {}, 8, 5},
    {"a whole number of units", 1, 16, 16, {"C:", "", 0}, false, {}, 16, 16},
    {"rounded down, the free size stays at 0", 1, 20, 2, {"C:", "", 0}, false, {}, 16, 0},
    {"mirror on the same drive (other case), twice the room", 1, 20, 20, {"c:", "", 48}, true, {"C:", "", 48}, 24,
     24},
    {"mirror on the same drive, less than twice", 1, 20, 20, {"c:", "", 47}, true, {"C:", "", 1000}, 16, 16},
    {"mirror on another drive with the room", 1, 20, 20, {"C:", "", 24}, true, {"D:", "", 24}, 24, 24},
    {"mirror on another drive without it", 1, 20, 20, {"C:", "", 100}, true, {"D:", "", 23}, 16, 16},
    {"drives without letters: the same UNC name", 1, 20, 20, {"", "\\\\srv\\share", 47}, true,
     {"", "\\\\SRV\\Share", 1000}, 16, 16},
    {"drives without letters: other UNC names", 1, 20, 20, {"", "\\\\srv\\share", 24}, true, {"", "\\\\srv\\other", 24},
     24, 24},
    {"a UNC name equal to a letter names the same drive", 1, 20, 20, {"C:", "C:", 24}, true, {"", "C:", 24}, 16, 16},
    {"a space of another type keeps its size", 2, 20, 20, {"C:", "", 100}, false, {}, 20, 20},
};

class StorageSizing : public StorageServiceTest {
 protected:
  StorageSizing() : StorageServiceTest("stor_size") {}
};

TEST_F(StorageSizing, ANewSpacesFirstStorageIsRoundedAndSentRounded) {
  for (const SizeCase& c : kSizeCases) {
    // The space starts with a total of 100 and only 3 free, so that rounding down by 4 would take
    // its free size below zero.
    Space space("newsp", "C:\\n.dat", 100, 3, c.type, 0, server_.get(), 4);
    Storage storage("C:\\n.dat", c.mirrored ? "D:\\n.mir" : "", c.total, c.storageFree);
    Drive drive(c.drive.letter, c.drive.unc, c.drive.freeKb, 1000);
    Drive mirror(c.mirror.letter, c.mirror.unc, c.mirror.freeKb, 1000);
    int status = -1;
    // The page size is handed in by the caller: 2 here, which with the space's multiple of 4 makes
    // the unit of 8. A null mirror drive stands for no mirroring.
    ASSERT_EQ(0, spaces_->Add(&space, &storage, 2, &drive, c.mirrored ? &mirror : nullptr, &status)) << c.what;
    EXPECT_EQ(c.expectedTotal, storage.GetTotSize()) << c.what;
    EXPECT_EQ(c.expectedFree, storage.GetFreeSize()) << c.what;
    // The space's sizes follow the storage's change. Rounding 20 up to 24 gives 104 and 7;
    // rounding down to 16 gives 96 and, instead of -1, 0.
    int delta = c.expectedTotal - c.total;
    EXPECT_EQ(100 + delta, space.GetSizeTotal()) << c.what;
    EXPECT_EQ(std::max(0, 3 + delta), space.GetSizeFree()) << c.what;
    std::string sent = LastRequest(1101);
    // The name takes 66 bytes, type, mirrored flag and multiple 6, the total size 4, and the two
    // paths 290 each: 656. The free size is not sent.
    ASSERT_EQ(size_t(66 + 10 + 2 * 290), sent.size()) << c.what;
    EXPECT_EQ(c.expectedTotal, GetInt32(sent.data() + kAddSpaceTotalAt)) << c.what;
    // The space joined the client-side list with a copy of its storage.
    Space* added = spaces_->FindSpace("newsp", nullptr);
    ASSERT_NE(nullptr, added) << c.what;
    ASSERT_EQ(1, added->GetStorages()->GetStorageList()->GetSize()) << c.what;
    EXPECT_EQ(c.expectedTotal, added->GetStorages()->GetStorageList()->GetAt(0)->GetTotSize()) << c.what;
    // Every case uses the same name, so the space is removed again and the next lookup cannot find
    // the one of an earlier case.
    ASSERT_EQ(0, spaces_->Delete("newsp", &status)) << c.what;
  }
}

// Here the caller gives only a space name; type and multiple come from the space in the service's
// list, which is why the spaces are acquired first.
TEST_F(StorageSizing, ANewStorageIsRoundedAgainstTheClientSideSpace) {
  ASSERT_TRUE(AcquireSpaces());
  int status = -1;
  struct Case {
    const char* space;
    // The multiple differs by space: 4 makes a unit of 8 and turns 20 into 24, while 2 makes a
    // unit of 4 and turns 5 into 8. The space of type 2 keeps its 20.
    int total, expected;
  } cases[] = {{"datasp", 20, 24}, {"logsp", 20, 20}, {kOtherDisplay, 5, 8}};
  for (const Case& c : cases) {
    Space* space = spaces_->FindSpace(c.space, nullptr);
    ASSERT_NE(nullptr, space) << c.space;
    int spaceTotal = space->GetSizeTotal();
    int storages = space->GetStorages()->GetStorageList()->GetSize();
    Storage storage("E:\\added.dat", "", c.total, c.total);
    Drive drive("E:", "", 100, 1000);
    ASSERT_EQ(0, spaces_->ForASpaceAddStorage(c.space, &storage, 2, &drive, nullptr, &status)) << c.space;
    EXPECT_EQ(c.expected, storage.GetTotSize()) << c.space;
    // Only the difference made by rounding is added to the space's total, not the storage's whole
    // size: for the first case 600 + 24 - 20 = 604.
    EXPECT_EQ(spaceTotal + c.expected - c.total, space->GetSizeTotal()) << c.space;
    EXPECT_EQ(storages + 1, space->GetStorages()->GetStorageList()->GetSize()) << c.space;
    std::string sent = LastRequest(1102);
    ASSERT_EQ(size_t(66 + 4 + 2 * 290), sent.size()) << c.space;
    EXPECT_EQ(c.expected, GetInt32(sent.data() + kAddStorageTotalAt)) << c.space;
  }
  // The model took each storage, so each space was named as it sent it.
  std::vector<agentsim::StorageModel::SpaceEntry> model = storage_->Spaces();
  EXPECT_EQ(3u, model[0].storages.size());
  EXPECT_EQ(2u, model[1].storages.size());
  EXPECT_EQ(2u, model[2].storages.size());
}

// Rounding happens before the request is sent, so a refusal does not undo it. A caller that tries
// again with the same storage starts from 24, not from the 20 it first asked for.
TEST_F(StorageSizing, ARefusedAddKeepsTheListsButTheGivenObjectsAreRounded) {
  sim_.Handle(1101, [](const agentsim::Request&) { return agentsim::Reply::Status(6072); });
  Space space("newsp", "C:\\n.dat", 0, 0, 1, 0, server_.get(), 4);
  Storage storage("C:\\n.dat", "", 20, 20);
  Drive drive("C:", "", 100, 1000);
  int status = -1;
  EXPECT_EQ(-1, spaces_->Add(&space, &storage, 2, &drive, nullptr, &status));
  EXPECT_EQ(6072, status);
  EXPECT_EQ(24, storage.GetTotSize());
  EXPECT_EQ(nullptr, spaces_->FindSpace("newsp", nullptr));
}

TEST_F(StorageSizing, AZeroAllocationUnitLeavesTheSizeAsItIs) {
  // A page size of 0 (or a space without a multiple) has no unit to round to.
  struct Case {
    // The unit is the product of the two: 0 in the first two cases and -8 in the last. Only a
    // positive unit is rounded to, so 20 stays 20 in all three.
    int pageSize, multiple;
  } cases[] = {{0, 4}, {2, 0}, {-2, 4}};
  for (const Case& c : cases) {
    Space space("zero", "C:\\z.dat", 0, 0, 1, 0, server_.get(), c.multiple);
    Storage storage("C:\\z.dat", "", 20, 20);
    Drive drive("C:", "", 100, 1000);
    int status = -1;
    ASSERT_EQ(0, spaces_->Add(&space, &storage, c.pageSize, &drive, nullptr, &status));
    EXPECT_EQ(20, storage.GetTotSize()) << c.pageSize << " " << c.multiple;
    ASSERT_EQ(0, spaces_->Delete("zero", &status));
  }
}

TEST_F(StorageSizing, WithoutADriveTheSizeIsNeverRoundedUp) {
  // No drive given: no room is known, so the size goes down (or up to one unit).
  struct Case {
    int total, expected;
    // A mirror drive with plenty of room does not help: without the storage's own drive, 20 still
    // goes down to 16.
    bool mirror;
  } cases[] = {{20, 16, false}, {5, 8, false}, {20, 16, true}};
  for (const Case& c : cases) {
    Space space("nodrive", "C:\\n.dat", 0, 0, 1, 0, server_.get(), 4);
    Storage storage("C:\\n.dat", "", c.total, c.total);
    Drive mirror("D:", "", 1000, 1000);
    int status = -1;
    ASSERT_EQ(0, spaces_->Add(&space, &storage, 2, nullptr, c.mirror ? &mirror : nullptr, &status));
    EXPECT_EQ(c.expected, storage.GetTotSize()) << c.total;
    ASSERT_EQ(0, spaces_->Delete("nodrive", &status));
  }
}

// A space in the list is asked about by name with 1070. For an unknown name or null the service
// falls back to 1109, the databases of the whole server, and does not report an error.
TEST_F(StorageSizing, TheDatabasesOfAKnownSpaceAreAskedByItsOriginalNameAndOthersAskForAll) {
  agentsim::ResourcesModel resources(sim_);
  resources.SetTexts(true, "en_us.8859-1");
  // These names differ from those the spaces hold, so the result shows which of the two requests
  // was answered.
  resources.SetDatabases({{"payroll", ""}, {"hr", ""}});
  ASSERT_TRUE(AcquireSpaces());
  int status = -1;
  struct Case {
    const char* space;
    int32_t request;
    std::vector<std::string> names;
  } cases[] = {
      {kOtherDisplay, 1070, {"menu"}},
      {"datasp", 1070, {"sales", "stock"}},
      {"nosuch", 1109, {"payroll", "hr"}},
      {nullptr, 1109, {"payroll", "hr"}},
  };
  for (const Case& c : cases) {
    const char* label = c.space ? c.space : "(null)";
    CStringArray* names = nullptr;
    ASSERT_EQ(static_cast<int>(c.names.size()), spaces_->SnapshotSpaceDatabases(c.space, &names, &status)) << label;
    EXPECT_EQ(c.request, sim_.Requests().back().code) << label;
    // The list returned is also compared in size with the display names the service keeps, so
    // names left from an earlier, longer answer would show up.
    ASSERT_EQ(spaces_->GetDatabases()->GetDisplayNames().GetSize(), names->GetSize()) << label;
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_STREQ(c.names[i].c_str(), names->GetAt(static_cast<int>(i))) << label;
  }
  std::string request = LastRequest(1070);
  // The last request with this code is the one for the third-party-free second case; skipping the
  // 33-byte tag leaves the name up to its first zero byte.
  EXPECT_EQ("datasp", std::string(request.substr(33).c_str()));
  // A refusal: -1 and no list.
  sim_.Handle(1070, [](const agentsim::Request&) { return agentsim::Reply::Status(6070); });
  // A pointer that is not null to begin with, so the null below must have been set by the refused
  // call.
  CStringArray* names = reinterpret_cast<CStringArray*>(1);
  EXPECT_EQ(-1, spaces_->SnapshotSpaceDatabases("datasp", &names, &status));
  EXPECT_EQ(6070, status);
  EXPECT_EQ(nullptr, names);
}

}  // namespace
