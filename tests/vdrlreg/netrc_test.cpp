// Saved logins: round trip, encryption at rest, damaged and refused entries.
#include "test_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// A std::string rather than the bare macro, so that the tests can append "\\" and a host name;
// each saved host is a subkey below this path.
const std::string kNetrcPath = VDRLREG_NETRC_KEY;

// Compares byte by byte, so zero bytes in the stored data do not end the search. An empty needle
// is found in any data, so callers pass a real text.
bool Holds(const std::vector<BYTE>& data, const std::string& needle)
{
    return std::search(data.begin(), data.end(), needle.begin(), needle.end()) != data.end();
}

// Puts a zero byte after each character, the little-endian UTF-16 form of ASCII text: "Tr" becomes
// the four bytes 54 00 72 00. Other characters would come out wrong.
std::string Utf16(const std::string& ascii)
{
    std::string wide;
    // The braces make a two-character string; parentheses would select the constructor that takes
    // a repeat count and a character.
    for (char c : ascii) wide += std::string{c, '\0'};
    return wide;
}

// Saved logins of this user with hosts private to this process.
class Netrc : public ::testing::Test {
protected:
    ~Netrc() override
    {
        // Runs after a failed assertion too. DeleteKey ignores errors, so hosts that were never
        // saved or are already removed do no harm.
        for (const std::string& host : created_) DeleteKey(HKEY_CURRENT_USER, kNetrcPath + "\\" + host);
    }
    // Records the name before the test uses it, so the destructor can delete whatever gets saved
    // under it. Names of 19 characters are refused, so suffixes have to stay short: in process
    // 1a2c, "nopass" gives "v1a2cnopass", 11 characters.
    std::string Host(const std::string& suffix)
    {
        created_.push_back(UniqueName(suffix));
        return created_.back();
    }
    // The entry is only input here, but the call takes a non-const pointer for both modes. A
    // failed ASSERT leaves Save alone; the calling test carries on.
    void Save(const NetrcEntry& entry) { ASSERT_EQ(VDRLREG_OK, VdrlRegNetrc(VDRLREG_NETRC_SAVE, const_cast<NetrcEntry*>(&entry))); }
    std::vector<std::string> created_;
};

TEST_F(Netrc, SavedLoginReadsBackForTheHostInAnyCase)
{
    std::string host = Host("Round");
    // 18 characters is the longest text accepted; the 19th place of the field is left for the
    // terminator.
    Save(MakeLogin(host, std::string(18, 'u'), std::string(18, 'p'), "p"));

    std::string otherCase = host;
    std::transform(otherCase.begin(), otherCase.end(), otherCase.begin(), ::toupper);
    NetrcEntry entry = MakeLogin(otherCase, "", "", "");
    // Dirties everything the read has to fill, so leftovers behind a text would show up below. One
    // fill covers user, password and flag, which relies on them being adjacent and in that order.
    std::memset(entry.user, 0xCC, sizeof entry.user + sizeof entry.password + sizeof entry.flag);
    ASSERT_EQ(VDRLREG_OK, VdrlRegNetrc(VDRLREG_NETRC_READ, &entry));
    NetrcEntry expected = MakeLogin(otherCase, std::string(18, 'u'), std::string(18, 'p'), "p");
    // Compares whole entries: the host must keep the caller's upper case, and the bytes behind
    // each text must be zero.
    EXPECT_EQ(0, std::memcmp(&expected, &entry, sizeof entry));
}

TEST_F(Netrc, PasswordIsNeverStoredInClear)
{
    std::string host = Host("clear");
    const std::string password = "Tr0ub4dor&3";
    Save(MakeLogin(host, "dbadmin", password, "p"));
    std::vector<StoredValue> values = StoredValues(HKEY_CURRENT_USER, kNetrcPath + "\\" + host);
    // Stops here on any other count; with no values at all, the loop below would check nothing and
    // pass.
    ASSERT_EQ(3u, values.size());
    for (const StoredValue& value : values) {
        EXPECT_FALSE(Holds(value.data, password)) << value.name;
        // A wide-character copy would slip past the plain search, because its letters are
        // separated by zero bytes.
        EXPECT_FALSE(Holds(value.data, Utf16(password))) << value.name;
        const char* text = reinterpret_cast<const char*>(value.data.data());
        if (value.name == "Password") {
            EXPECT_EQ(static_cast<DWORD>(REG_BINARY), value.type);
        } else {
            EXPECT_EQ(static_cast<DWORD>(REG_SZ), value.type);
            // Besides "User" only the flag can get here, so any other name is held to "p". The
            // comparison reads up to a zero byte and so counts on the terminator being stored.
            EXPECT_STREQ(value.name == "User" ? "dbadmin" : "p", text) << value.name;
        }
    }
}

TEST_F(Netrc, SavingWithoutPasswordRemovesTheSavedOne)
{
    std::string host = Host("nopass");
    Save(MakeLogin(host, "someone", "old-secret", "p"));
    // The second save has to delete the Password value, not just skip writing it, or "old-secret"
    // would stay under the new flag.
    Save(MakeLogin(host, "someone", "", "n"));
    for (const StoredValue& value : StoredValues(HKEY_CURRENT_USER, kNetrcPath + "\\" + host))
        EXPECT_NE("Password", value.name);
    // "junk" shows that a read empties the password field when no password is stored.
    NetrcEntry entry = MakeLogin(host, "", "junk", "");
    ASSERT_EQ(VDRLREG_OK, VdrlRegNetrc(VDRLREG_NETRC_READ, &entry));
    EXPECT_STREQ("someone", entry.user);
    EXPECT_STREQ("", entry.password);
    EXPECT_STREQ("n", entry.flag);
}

TEST_F(Netrc, FlagIsKeptAsSaved)
{
    std::string host = Host("flagy");
    // The upper-case "Y" must come back unchanged, and the password must be returned with this
    // flag as well.
    Save(MakeLogin(host, "u", "pw", "Y"));
    NetrcEntry entry = MakeLogin(host, "", "", "");
    ASSERT_EQ(VDRLREG_OK, VdrlRegNetrc(VDRLREG_NETRC_READ, &entry));
    EXPECT_STREQ("Y", entry.flag);
    EXPECT_STREQ("pw", entry.password);
}

TEST_F(Netrc, MissingLoginLeavesTheEntry)
{
    NetrcEntry entry = MakeLogin(Host("missing"), "keep", "these", "p");
    NetrcEntry before = entry;
    EXPECT_EQ(VDRLREG_E_NOT_FOUND, VdrlRegNetrc(VDRLREG_NETRC_READ, &entry));
    EXPECT_EQ(0, std::memcmp(&before, &entry, sizeof entry));
}

TEST_F(Netrc, PasswordCopiedToAnotherHostDoesNotDecrypt)
{
    std::string first = Host("copyA");
    std::string second = Host("copyB");
    Save(MakeLogin(first, "u", "secret-a", "p"));
    // The second host gets a complete login of its own, so after the copy only its password is
    // foreign. The read therefore fails in decryption and not because a value is missing.
    Save(MakeLogin(second, "u", "secret-b", "p"));
    for (const StoredValue& value : StoredValues(HKEY_CURRENT_USER, kNetrcPath + "\\" + first))
        if (value.name == "Password")
            WriteRaw(HKEY_CURRENT_USER, kNetrcPath + "\\" + second, "Password", REG_BINARY, value.data.data(),
                     static_cast<DWORD>(value.data.size()));
    NetrcEntry entry = MakeLogin(second, "", "", "");
    NetrcEntry before = entry;
    EXPECT_EQ(VDRLREG_E_CRYPT, VdrlRegNetrc(VDRLREG_NETRC_READ, &entry));
    EXPECT_EQ(0, std::memcmp(&before, &entry, sizeof entry));
}

// One way to spoil a saved login: `value` is overwritten with `type` and `data`, or deleted when
// `type` is REG_NONE. The label serves as host suffix and as test name, so it may hold only
// letters, digits and underscores.
struct DamageCase {
    const char* label;
    const char* value;
    DWORD type;
    std::string data;
};

class DamagedLogin : public Netrc, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedLogin, IsABadEntry)
{
    const DamageCase& c = GetParam();
    std::string host = Host(c.label);
    // Each case starts from a valid login, so the one damaged value is the sole reason for the
    // refusal.
    Save(MakeLogin(host, "user", "pw", "p"));
    std::string path = kNetrcPath + "\\" + host;
    if (c.type == REG_NONE) {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &key));
        RegDeleteValueA(key, c.value);
        RegCloseKey(key);
    } else {
        WriteRaw(HKEY_CURRENT_USER, path, c.value, c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
    }
    NetrcEntry entry = MakeLogin(host, "", "", "");
    EXPECT_EQ(VDRLREG_E_BAD_ENTRY, VdrlRegNetrc(VDRLREG_NETRC_READ, &entry));
    // In a case such as "longuser" the stored password is still intact; it must not reach the
    // caller when another value is bad.
    EXPECT_STREQ("", entry.password);
}

// The lengths are explicit because a plain literal would end at its first zero byte: "pp\0" with
// length 3 stores the terminator too. The 19-character user is one over the limit. "emptypassword"
// stores a value of zero bytes, which is an error, while an absent Password value simply reads as
// no password.
INSTANTIATE_TEST_SUITE_P(
    Values, DamagedLogin,
    ::testing::Values(DamageCase{"longuser", "User", REG_SZ, std::string(19, 'u') + '\0'},
                      DamageCase{"nouser", "User", REG_NONE, ""},
                      DamageCase{"noflag", "Flag", REG_NONE, ""},
                      DamageCase{"longflag", "Flag", REG_SZ, std::string("pp\0", 3)},
                      DamageCase{"textpassword", "Password", REG_SZ, std::string("pw\0", 3)},
                      DamageCase{"emptypassword", "Password", REG_BINARY, ""}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.label); });

TEST_F(Netrc, RefusesBadModesAndNames)
{
    NetrcEntry entry = MakeLogin(Host("modes"), "u", "p", "p");
    EXPECT_EQ(VDRLREG_E_ARGUMENT, VdrlRegNetrc(0, &entry));
    EXPECT_EQ(VDRLREG_E_ARGUMENT, VdrlRegNetrc(3, &entry));
    EXPECT_EQ(VDRLREG_E_ARGUMENT, VdrlRegNetrc(VDRLREG_NETRC_READ, nullptr));

    // The first three entries have a bad host: empty, too long, or with a backslash, which the
    // registry would take as a path separator. The last two have a good host but an overlong user
    // or password.
    NetrcEntry bad[5] = {MakeLogin("", "u", "p", "p"), MakeLogin(std::string(19, 'h'), "u", "p", "p"),
                         MakeLogin("a\\b", "u", "p", "p"), MakeLogin(entry.host, std::string(19, 'u'), "p", "p"),
                         MakeLogin(entry.host, "u", std::string(19, 'p'), "p")};
    for (NetrcEntry& e : bad) EXPECT_EQ(VDRLREG_E_NAME, VdrlRegNetrc(VDRLREG_NETRC_SAVE, &e));
    // Only the three bad hosts are tried, since user and password are output fields in a read.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(VDRLREG_E_NAME, VdrlRegNetrc(VDRLREG_NETRC_READ, &bad[i])) << i;
    // The last two saves named this valid host, so a refused save must not leave even an empty key
    // behind.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kNetrcPath + "\\" + entry.host));
}

TEST_F(Netrc, RemoveDeletesOnce)
{
    std::string host = Host("remove");
    Save(MakeLogin(host, "u", "p", "p"));
    EXPECT_EQ(VDRLREG_OK, VdrlRegNetrcRemove(host.c_str()));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kNetrcPath + "\\" + host));
    EXPECT_EQ(VDRLREG_E_NOT_FOUND, VdrlRegNetrcRemove(host.c_str()));
    // An overlong name is reported as a bad name, not as a login that was not found.
    EXPECT_EQ(VDRLREG_E_NAME, VdrlRegNetrcRemove(std::string(19, 'h').c_str()));
    EXPECT_EQ(VDRLREG_E_ARGUMENT, VdrlRegNetrcRemove(nullptr));
}

TEST(NetrcList, ListsTheSavedHosts)
{
    // Has to come first: the listing covers every saved host, so the user's real logins would
    // otherwise be counted. It also allows plain host names and removes them at the end.
    PrivateRoot user(HKEY_CURRENT_USER);
    // The count starts at 5 to show that the call really writes the zero.
    int size = 0, count = 5;
    ASSERT_EQ(VDRLREG_OK, VdrlRegNetrcEnum(nullptr, &size, &count));
    // An empty list still needs one byte, its closing zero.
    EXPECT_EQ(1, size);
    EXPECT_EQ(0, count);
    for (const char* host : {"zeta", "alpha"}) {
        NetrcEntry entry = MakeLogin(host, "u", "", "n");
        ASSERT_EQ(VDRLREG_OK, VdrlRegNetrc(VDRLREG_NETRC_SAVE, &entry));
    }
    ASSERT_EQ(VDRLREG_OK, VdrlRegNetrcEnum(nullptr, &size, &count));
    std::vector<char> buffer(size);
    ASSERT_EQ(VDRLREG_OK, VdrlRegNetrcEnum(buffer.data(), &size, &count));
    // "alpha" and "zeta" take 6 and 5 bytes with their terminators, and the closing zero makes 12.
    // They come back sorted although "zeta" was saved first.
    EXPECT_EQ(std::string("alpha\0zeta\0\0", 12), std::string(buffer.data(), size));
    EXPECT_EQ(2, count);
}

}
