// The hostdir tool: argument errors, the directory and login commands, and the
// program run as a process.
#include "subprocess.h"
#include "commands.h"
#include "test_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

// What one run of the tool gave. RunTool keeps the two outputs apart, while RunHostdir puts both
// into out and leaves err empty.
struct Result {
    int code;
    std::string out, err;
};

// Runs the commands with `password` as what the user types (none when null).
Result RunTool(const std::vector<std::string>& args, const std::string* password, int* passwordReads = nullptr)
{
    std::ostringstream out, err;
    // Stands in for the password prompt. The read is counted before the test for null, so an
    // attempt that yields nothing counts as well; returning false tells the tool that no password
    // could be read.
    hostdir::Io io{out, err, [&](std::string* typed) {
                       if (passwordReads) ++*passwordReads;
                       if (!password) return false;
                       *typed = *password;
                       return true;
                   }};
    int code = hostdir::Run(args, io);
    return {code, out.str(), err.str()};
}

// Lets tests pass a plain literal, or nothing at all. The text ends at its first zero byte, so a
// password that contains one has to go through the std::string overload.
Result RunTool(const std::vector<std::string>& args, const char* password = nullptr, int* passwordReads = nullptr)
{
    std::string typed = password ? password : "";
    return RunTool(args, password ? &typed : nullptr, passwordReads);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Remembers the names a test hands out, so that the destructor can remove them even after a failed
// assertion.
class Hostdir : public ::testing::Test {
protected:
    ~Hostdir() override
    {
        // The results are ignored, because many names are gone already or were never stored.
        for (const std::string& name : servers_) VdrlRegSqlHostsRemove("", name.c_str());
        for (const std::string& host : hosts_) VdrlRegNetrcRemove(host.c_str());
    }
    std::string Server(const std::string& suffix)
    {
        // The name is recorded before any command uses it, so whatever the command stores is
        // cleaned up.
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

// The message is only a fragment to be found in the error output, so the rest of the wording is
// free to change.
struct RefusalCase {
    const char* label;
    std::vector<std::string> args;
    int code;
    std::string message;
};

// Needs no cleanup fixture, because a refused command must not store anything.
class Refusal : public ::testing::TestWithParam<RefusalCase> {};

// One character more than the 18 that names and passwords may have.
const std::string k19 = std::string(19, 'n');
// What the user types for add-login: too long, and never to be shown.
const std::string kLongPassword = "Zq9-secret-too-long";

// Each refusal names the problem, has the exit code of its kind, changes
// nothing and never shows the password that was typed.
TEST_P(Refusal, NamesTheProblemWithItsExitCode)
{
    const RefusalCase& c = GetParam();
    // The same 19-character password is ready for each row, including commands that should not ask
    // for one. Its first three characters are searched for below, so even a partly echoed password
    // is noticed.
    Result result = RunTool(c.args, &kLongPassword);
    EXPECT_EQ(c.code, result.code);
    EXPECT_TRUE(Has(result.err, c.message)) << result.err;
    // Refusals belong on the error output alone, including the usage text for a missing or unknown
    // command.
    EXPECT_EQ("", result.out);
    EXPECT_FALSE(Has(result.err, "Zq9")) << result.err;
    if (c.args.size() > 1 && c.args[0] == "add-server") {
        HostsEntry entry = MakeHost(c.args[1], "", "");
        // Tests for any failure, not for "not found", because a name that is itself invalid makes
        // the lookup fail with a different code.
        EXPECT_NE(VDRLREG_OK, VdrlRegSqlHosts("", 1, VDRLREG_FORMAT, 1, &entry)) << "nothing was added";
    }
    if (c.args.size() > 1 && c.args[0] == "add-login") {
        NetrcEntry entry = MakeLogin(c.args[1], "", "", "");
        EXPECT_NE(VDRLREG_OK, VdrlRegNetrc(VDRLREG_NETRC_READ, &entry)) << "nothing was saved";
    }
}

// Values outside the limits give kBadValue, and a wrong command form gives kUsage. Positions count
// from one, so the newline in "db\nhost" is character 3. "000080" is refused for its six digits
// although its value would be a valid port. The literal "db\x01" "admin" is split because the hex
// escape would otherwise take in the letters a and d as digits.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Refusal,
    ::testing::Values(
        RefusalCase{"long_server", {"add-server", UniqueName("s", 19), "host"}, hostdir::kBadValue,
                    "is longer than 18 characters (19)"},
        RefusalCase{"long_host", {"add-server", UniqueName("h"), k19}, hostdir::kBadValue,
                    "host name \"" + k19 + "\" is longer than 18"},
        RefusalCase{"long_service", {"add-server", UniqueName("v"), "host", k19}, hostdir::kBadValue, "service name"},
        RefusalCase{"backslash", {"add-server", UniqueName("a\\b"), "host"}, hostdir::kBadValue,
                    "must not contain a backslash"},
        RefusalCase{"tab_in_server", {"add-server", UniqueName("a\tb"), "host"}, hostdir::kBadValue,
                    "the server name holds a control character (character "},
        RefusalCase{"newline_in_host", {"add-server", UniqueName("nl"), "db\nhost"}, hostdir::kBadValue,
                    "the host name holds a control character (character 3)"},
        RefusalCase{"delete_in_service", {"add-server", UniqueName("del"), "host", "svc\x7f"}, hostdir::kBadValue,
                    "the service name holds a control character"},
        RefusalCase{"port_too_high", {"add-server", UniqueName("p"), "host", "99999"}, hostdir::kBadValue,
                    "service 99999 is not a port number from 1 to 65535"},
        RefusalCase{"port_zero", {"add-server", UniqueName("z"), "host", "0"}, hostdir::kBadValue,
                    "service 0 is not a port number"},
        RefusalCase{"port_six_digits", {"add-server", UniqueName("six"), "host", "000080"}, hostdir::kBadValue,
                    "is not a port number"},
        RefusalCase{"service_with_space", {"add-server", UniqueName("sp"), "host", "not a svc"}, hostdir::kBadValue,
                    "service \"not a svc\" is neither a port number nor a service name"},
        RefusalCase{"service_from_digit", {"add-server", UniqueName("dg"), "host", "2srv"}, hostdir::kBadValue,
                    "neither a port number nor a service name"},
        RefusalCase{"missing_host", {"add-server", UniqueName("m")}, hostdir::kUsage, "needs SERVER HOST"},
        RefusalCase{"long_remove", {"remove-server", k19}, hostdir::kBadValue, "is longer than 18"},
        RefusalCase{"long_login_host", {"add-login", k19, "user"}, hostdir::kBadValue, "host name"},
        RefusalCase{"long_user", {"add-login", UniqueName("u"), k19}, hostdir::kBadValue, "user name"},
        RefusalCase{"control_in_user", {"add-login", UniqueName("cu"), "db\x01" "admin"}, hostdir::kBadValue,
                    "the user name holds a control character"},
        RefusalCase{"long_password", {"add-login", UniqueName("p"), "user"}, hostdir::kBadValue,
                    "the password is longer than 18 characters"},
        RefusalCase{"machine_without_name", {"servers", "--machine"}, hostdir::kUsage, "needs a machine name"},
        RefusalCase{"control_in_machine", {"servers", "--machine", "a\rb"}, hostdir::kBadValue,
                    "the machine name holds a control character"},
        RefusalCase{"machine_for_logins", {"logins", "--machine", "x"}, hostdir::kUsage, "directory commands only"},
        RefusalCase{"unknown_option", {"servers", "--bogus"}, hostdir::kUsage, "unknown option --bogus"},
        RefusalCase{"unknown_command", {"frobnicate"}, hostdir::kUsage, "usage: hostdir"},
        RefusalCase{"no_command", {}, hostdir::kUsage, "usage: hostdir"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

TEST(HostdirHelp, PrintsTheUsageAndTheExitCodes)
{
    // The last form asks for help after a command that lacks its arguments. Help has to win over
    // the usage error that the same command gives without it.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"help"}, {"add-server", "--help"}}) {
        Result result = RunTool(args);
        EXPECT_EQ(hostdir::kSuccess, result.code) << args[0];
        EXPECT_TRUE(Has(result.out, "usage: hostdir")) << result.out;
        EXPECT_TRUE(Has(result.out, "9 no password read")) << result.out;
        EXPECT_EQ("", result.err);
    }
}

TEST_F(Hostdir, AcceptsPortsAndServiceNames)
{
    // The lowest and highest port, one in between, and two names, one of them with a hyphen and a
    // dot.
    for (const char* service : {"1", "65535", "4501", "srv_agent2", "sql-exec.v2"}) {
        // The number of servers so far makes each name unique within the test. The suffixes come
        // out as okd0, okd1 and okd2 for the ports, then okn3 and okn4 for the names.
        std::string server = Server(std::string("ok") + (service[0] == 's' ? "n" : "d") + std::to_string(servers_.size()));
        Result added = RunTool({"add-server", server, "127.0.0.1", service});
        EXPECT_EQ(hostdir::kSuccess, added.code) << service << ": " << added.err;
        HostsEntry entry = MakeHost(server, "", "");
        ASSERT_EQ(VDRLREG_OK, VdrlRegSqlHosts("", 1, VDRLREG_FORMAT, 1, &entry));
        EXPECT_STREQ(service, entry.service);
    }
}

TEST_F(Hostdir, APasswordWithANulIsRefusedAndNeverShown)
{
    std::string host = Host("nul");
    // The length of 7 is needed to keep the zero byte and the b after it; a string made from the
    // literal alone would end at "Zq9-a".
    const std::string typed("Zq9-a\0b", 7);
    Result result = RunTool({"add-login", host, "dbadmin"}, &typed);
    EXPECT_EQ(hostdir::kBadValue, result.code);
    EXPECT_TRUE(Has(result.err, "the password holds a NUL byte")) << result.err;
    EXPECT_FALSE(Has(result.err, "Zq9")) << result.err;
    NetrcEntry entry = MakeLogin(host, "", "", "");
    // Nothing may be stored, not even the part of the password before the zero byte.
    EXPECT_EQ(VDRLREG_E_NOT_FOUND, VdrlRegNetrc(VDRLREG_NETRC_READ, &entry));
}

TEST_F(Hostdir, AddsListsAndRemovesServers)
{
    std::string server = Server("tool");
    std::string plain = Server("plain");
    ASSERT_EQ(hostdir::kSuccess, RunTool({"add-server", server, "db.example", "svc_x"}).code);
    ASSERT_EQ(hostdir::kSuccess, RunTool({"add-server", plain, "127.0.0.1"}).code);

    Result list = RunTool({"servers"});
    EXPECT_EQ(hostdir::kSuccess, list.code);
    // The server and host columns are 20 wide. A name has at most 18 characters, so at least two
    // spaces always separate it from the next column.
    EXPECT_TRUE(Has(list.out, server + std::string(20 - server.size(), ' ') + "db.example          svc_x\n"))
        << list.out;
    // Added without a service, so the listing shows the default one, srv_agent2.
    EXPECT_TRUE(Has(list.out, plain + std::string(20 - plain.size(), ' ') + "127.0.0.1           srv_agent2\n"))
        << list.out;

    EXPECT_EQ(hostdir::kSuccess, RunTool({"remove-server", server}).code);
    Result again = RunTool({"remove-server", server});
    EXPECT_EQ(hostdir::kNotFound, again.code);
    EXPECT_TRUE(Has(again.err, "server \"" + server + "\" not found")) << again.err;
    // The space after the name keeps a longer name that starts the same way from matching.
    EXPECT_FALSE(Has(RunTool({"servers"}).out, server + " "));
}

TEST_F(Hostdir, AnUnreachableMachineFails)
{
    Result result = RunTool({"servers", "--machine", "\\\\vdrl-no-such-machine"});
    // The failure has its own exit code, so a script can tell it from an empty directory, which
    // would be a success.
    EXPECT_EQ(hostdir::kRegistry, result.code);
    EXPECT_TRUE(Has(result.err, "registry of machine \\\\vdrl-no-such-machine cannot be reached")) << result.err;
}

TEST(HostdirList, ShowsDamagedEntriesAsSuch)
{
    PrivateRoot machine(HKEY_LOCAL_MACHINE);
    // Only the host is written. The missing service makes the lookup fail, although the name is
    // still listed.
    WriteRawText(HKEY_LOCAL_MACHINE, std::string(VDRLREG_HOSTS_KEY) + "\\broken", "Host", "h");
    Result list = RunTool({"servers"});
    // One damaged entry must not make the whole listing fail; it gets a note in place of its
    // values.
    EXPECT_EQ(hostdir::kSuccess, list.code);
    EXPECT_TRUE(Has(list.out, "broken              (damaged entry)")) << list.out;
}

// One way of saving a login. "typed" is what the prompt would give, "flag" is the stored flag,
// "listed" is the text after the user name in the listing, and "reads" is how often the password
// may be asked for.
struct LoginCase {
    const char* label;
    std::vector<std::string> options;
    const char* typed;
    const char* flag;
    const char* listed;
    int reads;
};

// Builds on Hostdir for its cleanup and adds only the parameter; a second fixture base would clash
// with it.
class HostdirLogin : public Hostdir, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(HostdirLogin, SavesWhatIsAskedAndNeverShowsThePassword)
{
    const LoginCase& c = GetParam();
    std::string host = Host(c.label);
    std::vector<std::string> args = {"add-login", host, "dbadmin"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    int reads = 0;
    // A password is on offer in each row, even with --no-password, so zero reads proves that the
    // tool did not ask and not that there was nothing to read.
    Result saved = RunTool(args, c.typed, &reads);
    ASSERT_EQ(hostdir::kSuccess, saved.code);
    EXPECT_EQ(c.reads, reads);

    NetrcEntry entry = MakeLogin(host, "", "", "");
    ASSERT_EQ(VDRLREG_OK, VdrlRegNetrc(VDRLREG_NETRC_READ, &entry));
    EXPECT_STREQ("dbadmin", entry.user);
    // When no password was read, the stored one must be empty, whatever the prompt would have
    // given.
    EXPECT_STREQ(c.reads ? c.typed : "", entry.password);
    EXPECT_STREQ(c.flag, entry.flag);

    Result list = RunTool({"logins"});
    EXPECT_EQ(hostdir::kSuccess, list.code);
    // Both the host and the user name are padded to 20 characters, so "dbadmin" is followed by 13
    // spaces.
    EXPECT_TRUE(Has(list.out, host + std::string(20 - host.size(), ' ') + "dbadmin             " + c.listed))
        << list.out;
    // An empty password is left out because an empty string is found in any text, which would make
    // the checks fail.
    if (c.typed && *c.typed) {
        EXPECT_FALSE(Has(list.out, c.typed));
        EXPECT_FALSE(Has(saved.out + saved.err + list.err, c.typed));
    }

    // The second removal must report "not found", which shows that the first one really deleted
    // the login.
    EXPECT_EQ(hostdir::kSuccess, RunTool({"remove-login", host}).code);
    EXPECT_EQ(hostdir::kNotFound, RunTool({"remove-login", host}).code);
}

// An empty password typed at the prompt ends up like --no-password, with flag n, although it was
// read once. --never-silent still saves the password; it changes the flag to y and the last column
// to no.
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
    // With no password given, the prompt reports that nothing could be read. That differs from an
    // empty password, which is saved as a login without one.
    Result result = RunTool({"add-login", host, "dbadmin"});
    EXPECT_EQ(hostdir::kNoPassword, result.code);
    EXPECT_TRUE(Has(result.err, "no password could be read")) << result.err;
    NetrcEntry entry = MakeLogin(host, "", "", "");
    EXPECT_EQ(VDRLREG_E_NOT_FOUND, VdrlRegNetrc(VDRLREG_NETRC_READ, &entry));
}

// Runs hostdir.exe with `input` on its standard input; collects both outputs.
Result RunHostdir(const std::string& arguments, const std::string& input)
{
    // The program's path is quoted because it may contain spaces. The arguments are passed on as
    // they are, so a caller has to quote any that need it.
    ProgramRun run = RunProgram("\"" + ProgramBesideThisOne("hostdir.exe") + "\" " + arguments, input);
    return {run.exitCode, run.output, ""};
}

TEST_F(Hostdir, ProgramReadsThePasswordFromItsInput)
{
    std::string host = Host("process");
    // Input from a pipe ends in a carriage return and a line feed. Both must be cut off, as the
    // comparison with the stored password shows.
    Result saved = RunHostdir("add-login " + host + " dbadmin", "piped-secret\r\n");
    EXPECT_EQ(0, saved.code) << saved.out;
    NetrcEntry entry = MakeLogin(host, "", "", "");
    ASSERT_EQ(VDRLREG_OK, VdrlRegNetrc(VDRLREG_NETRC_READ, &entry));
    EXPECT_STREQ("piped-secret", entry.password);

    Result refused = RunHostdir("add-server " + std::string(19, 'x') + " host", "");
    EXPECT_EQ(hostdir::kBadValue, refused.code);
    // The message is looked for in out because that is where both outputs of the process arrive.
    EXPECT_TRUE(Has(refused.out, "is longer than 18 characters")) << refused.out;

    Result help = RunHostdir("--help", "");
    EXPECT_EQ(hostdir::kSuccess, help.code);
    EXPECT_TRUE(Has(help.out, "usage: hostdir")) << help.out;
}

TEST_F(Hostdir, ProgramNeverShowsAPipedPassword)
{
    // The first password is 12 characters and fits; the second is 22 and is too long. That covers
    // both the path that saves and the path that refuses, where an error message might quote the
    // value.
    for (const char* typed : {"Zq9-piped-ok\r\n", "Zq9-piped-but-too-long\r\n"}) {
        std::string host = Host("quiet");
        Result result = RunHostdir("add-login " + host + " dbadmin", typed);
        EXPECT_FALSE(Has(result.out, "Zq9")) << result.out;
    }
}

}
