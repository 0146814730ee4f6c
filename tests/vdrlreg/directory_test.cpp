// The host directory: entries on this machine, exact names, the directory machine,
// and the packed list of server names.
#include "test_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace {

const std::string kHostsPath = VDRLREG_HOSTS_KEY;

// The server to find is read from the entry's own serverName field, and the same record receives
// the answer, so callers must fill in the name first.
int LookUp(const char* machine, HostsEntry* entry)
{
    return VdrlRegSqlHosts(machine, VDRLREG_BY_NAME, VDRLREG_FORMAT, VDRLREG_ONE_RECORD, entry);
}

// Calls the listing twice: a null buffer asks for the size in bytes, then a buffer of that size
// takes the names. An entry added by another program between the two calls can make the second one
// fail. Failure also gives an empty list, so callers must check rc to tell it from an empty
// directory.
std::vector<std::string> ListServers(const char* machine, int* rc)
{
    int size = 1, count = 0;
    *rc = VdrlRegSqlHostsEnum(machine, VDRLREG_FORMAT, nullptr, &size, &count);
    if (*rc != VDRLREG_OK) return {};
    std::vector<char> buffer(size);
    *rc = VdrlRegSqlHostsEnum(machine, VDRLREG_FORMAT, buffer.data(), &size, &count);
    if (*rc != VDRLREG_OK) return {};
    return UnpackNames(buffer.data(), count);
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Works on this machine's real directory with names private to this process.
class Directory : public ::testing::Test {
protected:
    // Deletes the keys directly instead of through VdrlRegSqlHostsRemove, so cleanup does not
    // depend on a function under test. It also runs after a failed assertion. A name may be listed
    // twice or its key may be gone already, as after AddReplacesAndRemoveDeletes.
    ~Directory() override
    {
        for (const std::string& name : created_) DeleteKey(HKEY_LOCAL_MACHINE, kHostsPath + "\\" + name);
    }
    void Add(const std::string& server, const std::string& host, const std::string& service = "srv_agent2")
    {
        // Recorded before the add, so the name is cleaned up even when the assertion below fails.
        // That assertion leaves only this helper; the calling test goes on.
        created_.push_back(server);
        HostsEntry entry = MakeHost(server, host, service);
        ASSERT_EQ(VDRLREG_OK, VdrlRegSqlHostsAdd("", &entry));
    }
    std::vector<std::string> created_;
};

TEST_F(Directory, LookUpFillsTheWholeRecordFromTheDocumentedKey)
{
    // The server name and the host are both 18 characters, the longest accepted. With the
    // terminator they take 19 bytes, so this checks the upper limit of the fields.
    std::string server = UniqueName("full", 18);
    Add(server, "dbhost-18-chars-ab", "srv_agent2");

    std::vector<StoredValue> stored = StoredValues(HKEY_LOCAL_MACHINE, kHostsPath + "\\" + server);
    ASSERT_EQ(2u, stored.size());
    for (const StoredValue& value : stored) {
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), value.type);
        // Builds the text from a bare pointer, so the stored data must include its terminating
        // zero.
        std::string text(reinterpret_cast<const char*>(value.data.data()));
        EXPECT_EQ(value.name == "Host" ? "dbhost-18-chars-ab" : "srv_agent2", text) << value.name;
    }

    HostsEntry entry;
    // Fills the record with a non-zero pattern, so that a byte the lookup fails to write shows up
    // in the comparison below. A zeroed record would hide it.
    std::memset(&entry, 0xCC, sizeof entry);
    // The extra byte copies the terminator; without it the 0xCC bytes would run on from the name.
    std::memcpy(entry.serverName, server.c_str(), server.size() + 1);
    ASSERT_EQ(VDRLREG_OK, LookUp("", &entry));
    HostsEntry expected = MakeHost(server, "dbhost-18-chars-ab", "srv_agent2");
    EXPECT_EQ(0, std::memcmp(&expected, &entry, sizeof entry)) << "every byte after the texts is zero";
}

TEST_F(Directory, FailedLookUpLeavesTheRecord)
{
    HostsEntry entry = MakeHost(UniqueName("absent"), "keep", "these");
    // A copy of the whole record, since a failed lookup must not change even the bytes after the
    // texts.
    HostsEntry before = entry;
    EXPECT_EQ(VDRLREG_E_NOT_FOUND, LookUp("", &entry));
    EXPECT_EQ(0, std::memcmp(&before, &entry, sizeof entry));
    // A name that fills its field without a terminator: refused, nothing read past it.
    entry = MakeHost(UniqueName("unterminated", 19), "keep", "these");
    before = entry;
    EXPECT_EQ(VDRLREG_E_NAME, LookUp("", &entry));
    EXPECT_EQ(0, std::memcmp(&before, &entry, sizeof entry));
}

TEST_F(Directory, ServerNamesAreExact)
{
    // The two names differ only in the case of one letter. Registry key names ignore case, so
    // opening the key under the lower-case name would reach the upper-case entry; the exact match
    // has to come from comparing the stored spelling.
    std::string upper = UniqueName("Srv");
    std::string lower = UniqueName("srv");
    Add(upper, "hostA");
    HostsEntry entry = MakeHost(lower, "", "");
    EXPECT_EQ(VDRLREG_E_NOT_FOUND, LookUp("", &entry));
    HostsEntry other = MakeHost(lower, "hostB", "srv_agent2");
    // Both spellings would share one key, so accepting this add would overwrite hostA with hostB.
    EXPECT_EQ(VDRLREG_E_CASE_CONFLICT, VdrlRegSqlHostsAdd("", &other));
    // A removal that trusted the registry's own matching would delete the other server here. The
    // lookup that follows shows that its entry survived both attempts.
    EXPECT_EQ(VDRLREG_E_NOT_FOUND, VdrlRegSqlHostsRemove("", lower.c_str()));
    entry = MakeHost(upper, "", "");
    ASSERT_EQ(VDRLREG_OK, LookUp("", &entry));
    EXPECT_STREQ("hostA", entry.host);
}

TEST_F(Directory, AddReplacesAndRemoveDeletes)
{
    std::string server = UniqueName("replace");
    Add(server, "first", "svc1");
    // The same spelling again is a replacement, not a conflict, and both values must change.
    Add(server, "second", "svc2");
    HostsEntry entry = MakeHost(server, "", "");
    ASSERT_EQ(VDRLREG_OK, LookUp("", &entry));
    EXPECT_STREQ("second", entry.host);
    EXPECT_STREQ("svc2", entry.service);

    EXPECT_EQ(VDRLREG_OK, VdrlRegSqlHostsRemove("", server.c_str()));
    // The key itself must be gone, not just its values, or the name would still turn up in the
    // listing.
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kHostsPath + "\\" + server));
    EXPECT_EQ(VDRLREG_E_NOT_FOUND, LookUp("", &entry));
    EXPECT_EQ(VDRLREG_E_NOT_FOUND, VdrlRegSqlHostsRemove("", server.c_str()));
}

// The label becomes the test's name, so it may hold only letters, digits and underscores.
struct BadEntryCase {
    const char* label;
    std::string server, host, service;
};

// Takes the parameter through WithParamInterface because Directory is already a test fixture;
// TestWithParam would bring in a second Test base class.
class BadEntry : public Directory, public ::testing::WithParamInterface<BadEntryCase> {};

TEST_P(BadEntry, IsRefusedAndNothingIsStored)
{
    const BadEntryCase& c = GetParam();
    HostsEntry entry = MakeHost(c.server, c.host, c.service);
    EXPECT_EQ(VDRLREG_E_NAME, VdrlRegSqlHostsAdd("", &entry));
    // With an empty server name the path would point at the hosts key itself, which may well
    // exist, so the check is skipped.
    if (!c.server.empty()) {
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kHostsPath + "\\" + c.server));
    }
}

// Each row spoils one field and keeps the other two valid, so the refusal can come only from that
// field. The long values have 19 characters, one more than the limit of 18. A backslash separates
// keys in a registry path, so a name holding one would create a nested key.
INSTANTIATE_TEST_SUITE_P(
    Names, BadEntry,
    ::testing::Values(BadEntryCase{"empty_server", "", "host", "svc"},
                      BadEntryCase{"server_19", UniqueName("long", 19), "host", "svc"},
                      BadEntryCase{"server_backslash", UniqueName("a\\b"), "host", "svc"},
                      BadEntryCase{"host_19", UniqueName("h19"), std::string(19, 'h'), "svc"},
                      BadEntryCase{"empty_host", UniqueName("h0"), "", "svc"},
                      BadEntryCase{"service_19", UniqueName("s19"), "host", std::string(19, 's')},
                      BadEntryCase{"empty_service", UniqueName("s0"), "host", ""}),
    [](const ::testing::TestParamInfo<BadEntryCase>& info) { return std::string(info.param.label); });

TEST(DirectoryArguments, OnlyTheDocumentedConstantsAreAccepted)
{
    HostsEntry entry = MakeHost(UniqueName("args"), "", "");
    // Each call below has one wrong argument and valid ones around it, so a refusal points at that
    // argument. The null buffer in the listing calls is not the fault; it is the normal way to ask
    // for the size.
    int size = 1, count = 0;
    EXPECT_EQ(VDRLREG_E_ARGUMENT, VdrlRegSqlHostsEnum("", 45, nullptr, &size, &count));
    EXPECT_EQ(VDRLREG_E_ARGUMENT, VdrlRegSqlHostsEnum("", VDRLREG_FORMAT, nullptr, nullptr, &count));
    EXPECT_EQ(VDRLREG_E_ARGUMENT, VdrlRegSqlHostsEnum("", VDRLREG_FORMAT, nullptr, &size, nullptr));
    EXPECT_EQ(VDRLREG_E_ARGUMENT, VdrlRegSqlHosts("", 2, VDRLREG_FORMAT, 1, &entry));
    EXPECT_EQ(VDRLREG_E_ARGUMENT, VdrlRegSqlHosts("", 1, 45, 1, &entry));
    EXPECT_EQ(VDRLREG_E_ARGUMENT, VdrlRegSqlHosts("", 1, VDRLREG_FORMAT, 2, &entry));
    EXPECT_EQ(VDRLREG_E_ARGUMENT, VdrlRegSqlHosts("", 1, VDRLREG_FORMAT, 1, nullptr));
    EXPECT_EQ(VDRLREG_E_ARGUMENT, VdrlRegSqlHostsAdd("", nullptr));
    EXPECT_EQ(VDRLREG_E_ARGUMENT, VdrlRegSqlHostsRemove("", nullptr));
}

std::string ComputerName()
{
    char name[MAX_COMPUTERNAME_LENGTH + 1];
    // Goes in as the size of the buffer with room for the terminator, and comes back as the length
    // of the name without it.
    DWORD length = sizeof name;
    EXPECT_TRUE(GetComputerNameA(name, &length));
    return std::string(name, length);
}

TEST_F(Directory, ThisComputersNameReachesThisDirectory)
{
    std::string server = UniqueName("remote");
    Add(server, "viaremote");
    std::string lower = ComputerName();
    // Lowers the name in place by its length. Computer names ignore case, so both spellings must
    // reach the same directory.
    CharLowerBuffA(&lower[0], static_cast<DWORD>(lower.size()));
    for (const std::string& machine : {"\\\\" + ComputerName(), "\\\\" + lower}) {
        HostsEntry entry = MakeHost(server, "", "");
        EXPECT_EQ(VDRLREG_OK, LookUp(machine.c_str(), &entry)) << machine;
        EXPECT_STREQ("viaremote", entry.host);
        // ListServers sets rc while the next line is evaluated, so the check of rc has to come
        // after it.
        int rc = -1;
        EXPECT_TRUE(Contains(ListServers(machine.c_str(), &rc), server)) << machine;
        EXPECT_EQ(VDRLREG_OK, rc);
    }
}

TEST_F(Directory, AnUnreachableMachineIsARegistryFailure)
{
    const char* machine = "\\\\vdrl-no-such-machine";
    int size = 1, count = 0;
    EXPECT_EQ(VDRLREG_E_REGISTRY, VdrlRegSqlHostsEnum(machine, VDRLREG_FORMAT, nullptr, &size, &count));
    // The record is complete and valid, so the add below cannot be refused for its contents and
    // has to reach the connection to the machine.
    HostsEntry entry = MakeHost(UniqueName("far"), "h", "s");
    EXPECT_EQ(VDRLREG_E_REGISTRY, LookUp(machine, &entry));
    EXPECT_EQ(VDRLREG_E_REGISTRY, VdrlRegSqlHostsAdd(machine, &entry));
    EXPECT_EQ(VDRLREG_E_REGISTRY, VdrlRegSqlHostsRemove(machine, entry.serverName));
}

// The listing needs a directory no other test program writes to meanwhile.
class DirectoryList : public ::testing::Test {
protected:
    // Held as a member, so it is in place before the test body starts and ends with the fixture.
    // The tests here use fixed names and do not remove them, which relies on this root being their
    // own.
    PrivateRoot machine_{HKEY_LOCAL_MACHINE};
};

TEST_F(DirectoryList, EmptyDirectoryListsNothingInOneByte)
{
    // The first pass has no hosts key at all and the second has an empty one; both must read as an
    // empty directory and not as a failure. The order matters, because the key stays once it is
    // written.
    for (bool keyExists : {false, true}) {
        if (keyExists) WriteRaw(HKEY_LOCAL_MACHINE, kHostsPath, nullptr, 0, nullptr, 0);
        // The count starts at 7, so that a zero afterwards proves the call wrote it.
        int size = 1, count = 7;
        ASSERT_EQ(VDRLREG_OK, VdrlRegSqlHostsEnum("", VDRLREG_FORMAT, nullptr, &size, &count));
        EXPECT_EQ(1, size);
        EXPECT_EQ(0, count);
        // The second character is a guard. The list may use only the one byte that size reports,
        // the zero that ends it.
        char buffer[2] = {'#', '#'};
        count = 7;
        ASSERT_EQ(VDRLREG_OK, VdrlRegSqlHostsEnum("", VDRLREG_FORMAT, buffer, &size, &count));
        EXPECT_EQ(0, count);
        EXPECT_EQ('\0', buffer[0]);
        EXPECT_EQ('#', buffer[1]);
    }
}

TEST_F(DirectoryList, NamesArePackedInByteOrder)
{
    std::string longest(18, 'z');
    // The order of adding differs from the order expected back. By bytes 'A' (0x41) comes before
    // 'b' (0x62) and 'z' (0x7A). "alpha" has to come last, so that it meets the stored "Alpha".
    for (const std::string& name : {std::string("beta"), longest, std::string("Alpha"), std::string("alpha")}) {
        HostsEntry entry = MakeHost(name, "h", "s");
        // "alpha" differs from "Alpha" only in case and cannot be added.
        int rc = VdrlRegSqlHostsAdd("", &entry);
        EXPECT_EQ(name == "alpha" ? VDRLREG_E_CASE_CONFLICT : VDRLREG_OK, rc) << name;
    }
    // Each name is followed by a zero and one more zero ends the list: 6 + 5 + 19 + 1 = 31 bytes.
    // The explicit lengths are needed because a string built from the literal alone would stop at
    // its first zero.
    const std::string expected = std::string("Alpha\0beta\0", 11) + longest + std::string("\0\0", 2);
    int size = 1, count = 0;
    ASSERT_EQ(VDRLREG_OK, VdrlRegSqlHostsEnum("", VDRLREG_FORMAT, nullptr, &size, &count));
    EXPECT_EQ(static_cast<int>(expected.size()), size);
    EXPECT_EQ(3, count);

    // One byte longer than the list, so that the last '#' shows whether the call wrote past the
    // size it was given.
    std::vector<char> buffer(size + 1, '#');
    ASSERT_EQ(VDRLREG_OK, VdrlRegSqlHostsEnum("", VDRLREG_FORMAT, buffer.data(), &size, &count));
    EXPECT_EQ(expected, std::string(buffer.data(), size));
    EXPECT_EQ('#', buffer[size]);

    // One byte too few, 30 instead of 31. The call must refuse and put the needed size back into
    // the variable, so a caller can retry with a larger buffer.
    int small = size - 1;
    std::vector<char> tooSmall(small, '#');
    EXPECT_EQ(VDRLREG_E_MORE, VdrlRegSqlHostsEnum("", VDRLREG_FORMAT, tooSmall.data(), &small, &count));
    EXPECT_EQ(size, small);
}

TEST_F(DirectoryList, DamagedStoredEntriesAreNotServedAsValid)
{
    // A key name of 19 characters does not fit the record's name field, so it must be left out of
    // the listing. The other damaged entries have valid names but a host of 19 characters, a
    // missing service, or a number where text belongs.
    std::string tooLong(19, 'n');
    WriteRawText(HKEY_LOCAL_MACHINE, kHostsPath + "\\" + tooLong, "Host", "h");
    WriteRawText(HKEY_LOCAL_MACHINE, kHostsPath + "\\longhost", "Host", std::string(19, 'h'));
    WriteRawText(HKEY_LOCAL_MACHINE, kHostsPath + "\\longhost", "Service", "s");
    WriteRawText(HKEY_LOCAL_MACHINE, kHostsPath + "\\noservice", "Host", "h");
    DWORD number = 5;
    WriteRaw(HKEY_LOCAL_MACHINE, kHostsPath + "\\numberhost", "Host", REG_DWORD, &number, sizeof number);
    WriteRawText(HKEY_LOCAL_MACHINE, kHostsPath + "\\numberhost", "Service", "s");
    // Data stored without its terminator is still read up to its end.
    WriteRaw(HKEY_LOCAL_MACHINE, kHostsPath + "\\bare", "Host", REG_SZ, "hostb", 5);
    // The lengths 5 and 3 cover only the letters and leave out the terminator of each literal.
    WriteRaw(HKEY_LOCAL_MACHINE, kHostsPath + "\\bare", "Service", REG_SZ, "svc", 3);

    int rc = -1;
    std::vector<std::string> names = ListServers("", &rc);
    EXPECT_EQ(VDRLREG_OK, rc);
    // The listing goes by key names and does not judge the values, so damaged entries do appear in
    // it. Only a lookup reports them as bad.
    EXPECT_EQ((std::vector<std::string>{"bare", "longhost", "noservice", "numberhost"}), names);
    for (const char* name : {"longhost", "noservice", "numberhost"}) {
        HostsEntry entry = MakeHost(name, "", "");
        EXPECT_EQ(VDRLREG_E_BAD_ENTRY, LookUp("", &entry)) << name;
    }
    HostsEntry bare = MakeHost("bare", "", "");
    ASSERT_EQ(VDRLREG_OK, LookUp("", &bare));
    EXPECT_STREQ("hostb", bare.host);
    EXPECT_STREQ("svc", bare.service);
}

}

// Servers added and removed by another thread while a lookup walks the keys by
// index never hide a server that stays in the directory.
TEST_F(Directory, ALookUpFindsAStableServerWhileOthersComeAndGo)
{
    std::string stable = UniqueName("stable");
    Add(stable, "stays");
    // Atomic because this thread sets it while the other one reads it.
    std::atomic<bool> done{false};
    std::thread churn([&] {
        for (int round = 0; !done; ++round) {
            for (char c : std::string("0123456789")) {
                HostsEntry entry = MakeHost(UniqueName(std::string("c") + c), "h", "s");
                VdrlRegSqlHostsAdd("", &entry);
            }
            // The flag is tested only between rounds, so each round that starts also ends with
            // this removal. None of the ten names outlives the test, although the fixture does not
            // know them.
            for (char c : std::string("0123456789")) VdrlRegSqlHostsRemove("", UniqueName(std::string("c") + c).c_str());
        }
    });
    int misses = 0;
    for (int i = 0; i < 300; ++i) {
        HostsEntry entry = MakeHost(stable, "", "");
        // Misses are counted, not asserted. A fatal assertion would leave the test before the
        // join, and destroying a thread that is still joinable ends the program.
        if (LookUp("", &entry) != VDRLREG_OK) ++misses;
    }
    // Has to come before the join, which would otherwise wait forever.
    done = true;
    churn.join();
    EXPECT_EQ(0, misses);
}
