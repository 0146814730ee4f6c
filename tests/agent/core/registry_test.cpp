// What the agent reads from the registry: the directory machine, the host
// directory through the registry library, and the client locale.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "agent/admagent.h"
#include "agent/core/client_agent.h"
#include "agent/core/directory.h"
#include "child_process.h"
#include "log_tail.h"
#include "registry_guard.h"

namespace {

// Sets or removes the registry values that steer the agent, then asks the agent's own calls what
// they make of them, so each change must come before the call that is to see it. DirectoryTest
// swaps the real entries of this machine for an empty directory that each test fills as it needs.
// Failures are checked on both sides, in the returned status and in the line the client log gains.
const char kEnvironmentKey[] = "SOFTWARE\\Vendrel\\Orvane\\CurrentVersion\\Environment";

// Empty when the name cannot be read, which the caller's assertion catches.
std::string ComputerName() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
  DWORD length = sizeof name;
  GetComputerNameA(name, &length);
  return name;
}

// Flips ASCII letters and leaves digits and hyphens alone, so Host-7 becomes hOST-7. Any name with
// a letter therefore differs from the original, whichever case the computer uses.
std::string OtherCase(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

TEST(DirectoryMachineRule, ThisComputerOrNoValueMeansThisMachine) {
  std::string computer = ComputerName();
  ASSERT_FALSE(computer.empty());
  // The computer's own name is recognised with or without backslashes and in any case, while
  // another machine comes back exactly as stored. The last value has 23 characters with its
  // backslashes, which is over the limit, and counts as no value at all.
  struct Case {
    const char* label;
    bool present;
    std::string value;
    std::string expected;
  } cases[] = {
      {"no value", false, "", ""},
      {"this computer, backslashes, other case", true, "\\\\" + OtherCase(computer), ""},
      {"this computer", true, computer, ""},
      {"another machine", true, "\\\\dbhost7", "\\\\dbhost7"},
      {"longer than 17 characters", true, "\\\\averyveryverylongname", ""},
  };
  for (const Case& c : cases) {
    RegistryGuard environment(HKEY_LOCAL_MACHINE, kEnvironmentKey);
    if (c.present)
      environment.Set("VENDRELSQLHOSTS", c.value);
    else
      environment.Remove("VENDRELSQLHOSTS");
    EXPECT_STREQ(c.expected.c_str(), DirectoryMachine()) << c.label;
  }
}

// Gives each test a directory of its own on this machine and puts the previous
// entries back afterwards.
class DirectoryTest : public testing::Test {
 protected:
  void SetUp() override {
    // Without this value the agent uses the directory of this machine, the same one that the calls
    // with a null machine edit below.
    environment_.Remove("VENDRELSQLHOSTS");
    for (const std::string& name : Names()) {
      HostsEntry entry{};
      lstrcpynA(entry.serverName, name.c_str(), sizeof entry.serverName);
      // The whole record is read before it is removed. If a read fails, the set-up stops there and
      // that entry stays in the directory.
      ASSERT_EQ(0, VdrlRegSqlHosts(nullptr, VDRLREG_BY_NAME, VDRLREG_FORMAT, VDRLREG_ONE_RECORD, &entry));
      saved_.push_back(entry);
      ASSERT_EQ(0, VdrlRegSqlHostsRemove(nullptr, name.c_str()));
    }
  }
  // Clears what the test added before it puts the saved records back. GoogleTest runs this even
  // when SetUp stopped half way, so entries already removed return in that case too.
  void TearDown() override {
    for (const std::string& name : Names()) VdrlRegSqlHostsRemove(nullptr, name.c_str());
    for (const HostsEntry& entry : saved_) VdrlRegSqlHostsAdd(nullptr, &entry);
  }
  // Asks twice: the call without a buffer gives the size needed, the second one fills the buffer.
  // If either fails the list is empty.
  static std::vector<std::string> Names() {
    int size = 0;
    int count = 0;
    std::vector<std::string> names;
    if (VdrlRegSqlHostsEnum(nullptr, VDRLREG_FORMAT, nullptr, &size, &count) != 0) return names;
    std::vector<char> buffer(static_cast<size_t>(size));
    if (VdrlRegSqlHostsEnum(nullptr, VDRLREG_FORMAT, buffer.data(), &size, &count) != 0) return names;
    // The names lie one after another, each ended by a zero byte. With alpha and beta, count is 2
    // and p moves on by 6, five letters and the zero, to reach beta.
    for (const char* p = buffer.data(); count-- > 0; p += strlen(p) + 1) names.push_back(p);
    return names;
  }
  static void Add(const char* server, const char* host, const char* service) {
    HostsEntry entry{};
    lstrcpynA(entry.serverName, server, sizeof entry.serverName);
    lstrcpynA(entry.host, host, sizeof entry.host);
    lstrcpynA(entry.service, service, sizeof entry.service);
    ASSERT_EQ(0, VdrlRegSqlHostsAdd(nullptr, &entry));
  }
  static std::vector<std::string> Listed(CStringArray* names) {
    std::vector<std::string> out;
    for (int i = 0; i < names->GetSize(); ++i) out.push_back(std::string(names->GetAt(i)));
    return out;
  }

  // As a member the guard lives from before SetUp until after TearDown, so it spans every change a
  // test makes to the key.
  RegistryGuard environment_{HKEY_LOCAL_MACHINE, kEnvironmentKey};
  std::vector<HostsEntry> saved_;
};

TEST_F(DirectoryTest, AnEmptyDirectoryListsNothing) {
  CStringArray* names = nullptr;
  int status = 99;
  EXPECT_EQ(0, cfSnapshotCurrentDBServers(&names, &status));
  EXPECT_EQ(0, status);
  ASSERT_NE(nullptr, names);
  EXPECT_EQ(0, names->GetSize());
}

TEST_F(DirectoryTest, EverySnapshotListsTheDirectoryOnce) {
  Add("beta", "hostb", "srv_agent2");
  Add("alpha", "hosta", "3000");
  // A name of 18 characters must come through uncut.
  Add("abcdefghijklmnopqr", "hostc", "srv_agent2");
  std::vector<std::string> expected = {"abcdefghijklmnopqr", "alpha", "beta"};
  // The second snapshot must give three names again and not six, so the list is refilled and not
  // added to.
  for (int call = 0; call < 2; ++call) {
    CStringArray* names = nullptr;
    int status = 99;
    EXPECT_EQ(3, cfSnapshotCurrentDBServers(&names, &status)) << "call " << call;
    EXPECT_EQ(0, status);
    ASSERT_NE(nullptr, names);
    std::vector<std::string> listed = Listed(names);
    // Sorted first, because the order of the snapshot is not what is being checked.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(expected, listed);
  }
}

TEST_F(DirectoryTest, AServerAddedWithTheDirectoryToolIsListedAndFound) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The quotes keep the program's path in one piece when the folder name contains blanks.
  std::string line = "\"" + BuildFolderPath("hostdir.exe") + "\" add-server toolserver 127.0.0.1 3456";
  ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  // The tool must have ended first: the exit code of a running process says only that it is still
  // active.
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 30000));
  DWORD code = 99;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_EQ(0u, code);
  CStringArray* names = nullptr;
  int status = 0;
  EXPECT_EQ(1, cfSnapshotCurrentDBServers(&names, &status));
  EXPECT_EQ(std::vector<std::string>{"toolserver"}, Listed(names));
  HostsEntry entry;
  ASSERT_EQ(0, LookUpServer("toolserver", &entry));
  EXPECT_STREQ("127.0.0.1", entry.host);
  EXPECT_STREQ("3456", entry.service);
}

TEST_F(DirectoryTest, AnUnreachableDirectoryFailsAndKeepsTheLastList) {
  Add("alpha", "hosta", "srv_agent2");
  CStringArray* names = nullptr;
  int status = 0;
  ASSERT_EQ(1, cfSnapshotCurrentDBServers(&names, &status));
  // Set after one good snapshot, so there is a list to keep. Both pointers must name the same
  // array, still holding alpha after the failed call.
  environment_.Set("VENDRELSQLHOSTS", "\\\\nosuchmachine");
  LogTail tail;
  CStringArray* again = nullptr;
  EXPECT_EQ(-1, cfSnapshotCurrentDBServers(&again, &status));
  EXPECT_EQ(-1, status);
  EXPECT_EQ(names, again) << "the list is handed out on failure too";
  EXPECT_EQ(std::vector<std::string>{"alpha"}, Listed(again));
  std::vector<std::string> lines = tail.Lines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Error in accessing registry for enumeration DBServers", MessageOf(lines[0]));
}

TEST_F(DirectoryTest, LookUpGivesTheWholeRecordOfAKnownServer) {
  Add("alpha", "hosta", "srv_agent2");
  HostsEntry entry;
  ASSERT_EQ(0, LookUpServer("alpha", &entry));
  EXPECT_STREQ("alpha", entry.serverName);
  EXPECT_STREQ("hosta", entry.host);
  EXPECT_STREQ("srv_agent2", entry.service);
  // Names are matched with their case, so Alpha misses although alpha is there.
  EXPECT_NE(0, LookUpServer("Alpha", &entry));
  EXPECT_NE(0, LookUpServer("gamma", &entry));
}

// A ClientAgent made by the test reads the CLIENT_LOCALE value as start-up does.
TEST(ClientLocale, IsReadAndLoadedOrItsFailureLogged) {
  // Absent and too long values end alike, with an empty locale and the same line. An unknown
  // locale keeps its name but is not loaded, and a known one is loaded without a word in the log.
  struct Case {
    const char* label;
    bool present;
    std::string value;
    const char* expectedLocale;
    int expectedLoaded;
    const char* expectedLine;  // null: nothing logged
  } cases[] = {
      {"absent", false, "", "", 0, "The CLIENT_LOCALE value was not found in the registry. "},
      {"does not fit", true, std::string(40, 'a'), "", 0, "The CLIENT_LOCALE value was not found in the registry. "},
      {"unknown", true, "zz_zz.nosuchcodeset", "zz_zz.nosuchcodeset", 0, "Host 427: the client locale is unknown."},
      {"known", true, "en_us.8859-1", "en_us.8859-1", 1, nullptr},
  };
  for (const Case& c : cases) {
    RegistryGuard environment(HKEY_LOCAL_MACHINE, kEnvironmentKey);
    if (c.present)
      environment.Set("CLIENT_LOCALE", c.value);
    else
      environment.Remove("CLIENT_LOCALE");
    LogTail tail;
    // The constructor does the reading and the logging, so the registry value and the tail must
    // both be in place by now.
    ClientAgent agent;
    EXPECT_STREQ(c.expectedLocale, agent.clientLocale) << c.label;
    EXPECT_EQ(c.expectedLoaded, agent.localeLoaded) << c.label;
    // A handle must exist exactly when the loaded flag is 1.
    EXPECT_EQ(c.expectedLoaded == 1, agent.localeHandle != nullptr) << c.label;
    std::vector<std::string> lines = tail.Lines();
    if (c.expectedLine) {
      ASSERT_EQ(1u, lines.size()) << c.label;
      EXPECT_EQ(c.expectedLine, MessageOf(lines[0])) << c.label;
    } else {
      EXPECT_TRUE(lines.empty()) << c.label;
    }
  }
}

}  // namespace
