// The hostdir tool: argument errors, the directory and login commands, and the
// program run as a process.
#include "commands.h"
#include "test_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

struct Result {
    int code;
    std::string out, err;
};

// Runs the commands with `password` as what the user types (none when null).
Result RunTool(const std::vector<std::string>& args, const char* password = nullptr, int* passwordReads = nullptr)
{
    std::ostringstream out, err;
    hostdir::Io io{out, err, [&](std::string* typed) {
                       if (passwordReads) ++*passwordReads;
                       if (!password) return false;
                       *typed = password;
                       return true;
                   }};
    int code = hostdir::Run(args, io);
    return {code, out.str(), err.str()};
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Hostdir : public ::testing::Test {
protected:
    ~Hostdir() override
    {
        for (const std::string& name : servers_) VdrlRegSqlHostsRemove("", name.c_str());
        for (const std::string& host : hosts_) VdrlRegNetrcRemove(host.c_str());
    }
    std::string Server(const std::string& suffix)
    {
        servers_.push_back(UniqueName(suffix));
        return servers_.back();
    }
    std::string Host(const std::string& suffix)
    {
        hosts_.push_back(UniqueName(suffix));
        return hosts_.back();
    }
    std::vector<std::string> servers_, hosts_;
};

struct UsageCase {
    const char* label;
    std::vector<std::string> args;
    std::string message;
};

class Usage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(Usage, IsRefusedWithAClearMessage)
{
    const UsageCase& c = GetParam();
    Result result = RunTool(c.args, std::string(19, 'p').c_str());
    EXPECT_EQ(hostdir::kUsage, result.code);
    EXPECT_TRUE(Has(result.err, c.message)) << result.err;
    EXPECT_EQ("", result.out);
    if (c.args.size() > 1 && c.args[0] == "add-server") {
        HostsEntry entry = MakeHost(c.args[1], "", "");
        EXPECT_NE(VDRLREG_OK, VdrlRegSqlHosts("", 1, VDRLREG_FORMAT, 1, &entry)) << "nothing was added";
    }
}

const std::string k19 = std::string(19, 'n');

INSTANTIATE_TEST_SUITE_P(
    Arguments, Usage,
    ::testing::Values(
        UsageCase{"long_server", {"add-server", UniqueName("s", 19), "host"},
                  "is longer than 18 characters (19)"},
        UsageCase{"long_host", {"add-server", UniqueName("h"), k19}, "host name \"" + k19 + "\" is longer than 18"},
        UsageCase{"long_service", {"add-server", UniqueName("v"), "host", k19}, "service name"},
        UsageCase{"backslash", {"add-server", UniqueName("a\\b"), "host"}, "must not contain a backslash"},
        UsageCase{"missing_host", {"add-server", UniqueName("m")}, "needs SERVER HOST"},
        UsageCase{"long_remove", {"remove-server", k19}, "is longer than 18"},
        UsageCase{"long_login_host", {"add-login", k19, "user"}, "host name"},
        UsageCase{"long_user", {"add-login", UniqueName("u"), k19}, "user name"},
        UsageCase{"long_password", {"add-login", UniqueName("p"), "user"}, "password \"" + std::string(19, 'p')},
        UsageCase{"machine_without_name", {"servers", "--machine"}, "needs a machine name"},
        UsageCase{"machine_for_logins", {"logins", "--machine", "x"}, "directory commands only"},
        UsageCase{"unknown_option", {"servers", "--bogus"}, "unknown option --bogus"},
        UsageCase{"unknown_command", {"frobnicate"}, "usage: hostdir"},
        UsageCase{"no_command", {}, "usage: hostdir"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.label); });

TEST_F(Hostdir, AddsListsAndRemovesServers)
{
    std::string server = Server("tool");
    std::string plain = Server("plain");
    ASSERT_EQ(hostdir::kSuccess, RunTool({"add-server", server, "db.example", "svc_x"}).code);
    ASSERT_EQ(hostdir::kSuccess, RunTool({"add-server", plain, "127.0.0.1"}).code);

    Result list = RunTool({"servers"});
    EXPECT_EQ(hostdir::kSuccess, list.code);
    EXPECT_TRUE(Has(list.out, server + std::string(20 - server.size(), ' ') + "db.example          svc_x\n"))
        << list.out;
    EXPECT_TRUE(Has(list.out, plain + std::string(20 - plain.size(), ' ') + "127.0.0.1           srv_agent2\n"))
        << list.out;

    EXPECT_EQ(hostdir::kSuccess, RunTool({"remove-server", server}).code);
    Result again = RunTool({"remove-server", server});
    EXPECT_EQ(hostdir::kFailed, again.code);
    EXPECT_TRUE(Has(again.err, "server \"" + server + "\" not found")) << again.err;
    EXPECT_FALSE(Has(RunTool({"servers"}).out, server + " "));
}

TEST_F(Hostdir, AnUnreachableMachineFails)
{
    Result result = RunTool({"servers", "--machine", "\\\\vdrl-no-such-machine"});
    EXPECT_EQ(hostdir::kFailed, result.code);
    EXPECT_TRUE(Has(result.err, "registry of machine \\\\vdrl-no-such-machine cannot be reached")) << result.err;
}

TEST(HostdirList, ShowsDamagedEntriesAsSuch)
{
    PrivateRoot machine(HKEY_LOCAL_MACHINE);
    WriteRawText(HKEY_LOCAL_MACHINE, std::string(VDRLREG_HOSTS_KEY) + "\\broken", "Host", "h");
    Result list = RunTool({"servers"});
    EXPECT_EQ(hostdir::kSuccess, list.code);
    EXPECT_TRUE(Has(list.out, "broken              (damaged entry)")) << list.out;
}

struct LoginCase {
    const char* label;
    std::vector<std::string> options;
    const char* typed;
    const char* flag;
    const char* listed;
    int reads;
};

class HostdirLogin : public Hostdir, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(HostdirLogin, SavesWhatIsAskedAndNeverShowsThePassword)
{
    const LoginCase& c = GetParam();
    std::string host = Host(c.label);
    std::vector<std::string> args = {"add-login", host, "dbadmin"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    int reads = 0;
    ASSERT_EQ(hostdir::kSuccess, RunTool(args, c.typed, &reads).code);
    EXPECT_EQ(c.reads, reads);

    NetrcEntry entry = MakeLogin(host, "", "", "");
    ASSERT_EQ(VDRLREG_OK, VdrlRegNetrc(VDRLREG_NETRC_READ, &entry));
    EXPECT_STREQ("dbadmin", entry.user);
    EXPECT_STREQ(c.reads ? c.typed : "", entry.password);
    EXPECT_STREQ(c.flag, entry.flag);

    Result list = RunTool({"logins"});
    EXPECT_EQ(hostdir::kSuccess, list.code);
    EXPECT_TRUE(Has(list.out, host + std::string(20 - host.size(), ' ') + "dbadmin             " + c.listed))
        << list.out;
    if (c.typed && *c.typed) {
        EXPECT_FALSE(Has(list.out, c.typed));
    }

    EXPECT_EQ(hostdir::kSuccess, RunTool({"remove-login", host}).code);
    EXPECT_EQ(hostdir::kFailed, RunTool({"remove-login", host}).code);
}

INSTANTIATE_TEST_SUITE_P(
    Options, HostdirLogin,
    ::testing::Values(LoginCase{"typed", {}, "Zq9-unusual-pw", "p", "saved     yes", 1},
                      LoginCase{"empty", {}, "", "n", "none      yes", 1},
                      LoginCase{"none", {"--no-password"}, "Zq9-not-read", "n", "none      yes", 0},
                      LoginCase{"never", {"--never-silent"}, "Zq9-never-pw", "y", "saved     no", 1}),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.label); });

TEST_F(Hostdir, NoPasswordToReadSavesNothing)
{
    std::string host = Host("noinput");
    Result result = RunTool({"add-login", host, "dbadmin"}, nullptr);
    EXPECT_EQ(hostdir::kFailed, result.code);
    EXPECT_TRUE(Has(result.err, "no password could be read")) << result.err;
    NetrcEntry entry = MakeLogin(host, "", "", "");
    EXPECT_EQ(VDRLREG_E_NOT_FOUND, VdrlRegNetrc(VDRLREG_NETRC_READ, &entry));
}

// Runs hostdir.exe with `input` on its standard input; collects both outputs.
Result RunProgram(const std::string& commandLine, const std::string& input)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE inRead, inWrite, outRead, outWrite;
    EXPECT_TRUE(CreatePipe(&inRead, &inWrite, &inherit, 0));
    EXPECT_TRUE(CreatePipe(&outRead, &outWrite, &inherit, 0));
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = outWrite;
    PROCESS_INFORMATION process{};
    std::string line = "hostdir.exe " + commandLine;
    Result result{-1, "", ""};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "hostdir.exe did not start: " << GetLastError();
        return result;
    }
    CloseHandle(inRead);
    CloseHandle(outWrite);
    DWORD written = 0;
    WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    CloseHandle(inWrite);
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(outRead, buffer, sizeof buffer, &read, nullptr) && read > 0) result.out.append(buffer, read);
    CloseHandle(outRead);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.code = static_cast<int>(code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return result;
}

TEST_F(Hostdir, ProgramReadsThePasswordFromItsInput)
{
    std::string host = Host("process");
    Result saved = RunProgram("add-login " + host + " dbadmin", "piped-secret\r\n");
    EXPECT_EQ(0, saved.code) << saved.out;
    NetrcEntry entry = MakeLogin(host, "", "", "");
    ASSERT_EQ(VDRLREG_OK, VdrlRegNetrc(VDRLREG_NETRC_READ, &entry));
    EXPECT_STREQ("piped-secret", entry.password);

    Result refused = RunProgram("add-server " + std::string(19, 'x') + " host", "");
    EXPECT_EQ(hostdir::kUsage, refused.code);
    EXPECT_TRUE(Has(refused.out, "is longer than 18 characters")) << refused.out;
}

}
