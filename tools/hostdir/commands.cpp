/*
 * Carries out the hostdir command line, which lists, adds and removes servers in a host directory
 * and saved logins of the Windows user. Run parses the arguments, prints help or refuses what does
 * not fit, and hands over to one function per command. Those functions check the names given
 * before they call the vdrlreg library, since they copy them into the character fields of an
 * entry, and turn a failed call into a message and an exit code through Report. Output, errors and
 * the password reader all come from the caller's Io.
 */
#include "commands.h"

#include "vdrlreg/vdrlreg.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iomanip>

namespace hostdir {
namespace {

// Goes to the output stream when help is asked for and to the error stream when no command
// matches. The limits, the default service and the exit codes are written out by hand, so a change
// of the constants has to be repeated here.
const char kUsageText[] =
    "usage: hostdir COMMAND [ARGUMENTS]\n"
    "  servers [--machine NAME]                    list the host directory\n"
    "  add-server SERVER HOST [SERVICE] [--machine NAME]\n"
    "                                              add or replace a server (service srv_agent2)\n"
    "  remove-server SERVER [--machine NAME]       remove a server\n"
    "  logins                                      list the saved logins of this Windows user\n"
    "  add-login HOST USER [--no-password] [--never-silent]\n"
    "                                              save a login; the password is read from input\n"
    "  remove-login HOST                           remove a saved login\n"
    "  --help                                      print this text\n"
    "Names have 1 to 18 characters and no control characters. A service is a port\n"
    "number from 1 to 65535 or a service name (a letter, then letters, digits, '-',\n"
    "'_' or '.'). --machine names the computer whose directory is used.\n"
    "Exit codes: 0 done, 1 other failure, 2 wrong command line, 3 a refused name,\n"
    "service or password, 4 not found, 5 registry unreachable or not writable,\n"
    "6 letter-case conflict, 7 damaged entry, 8 encryption failed, 9 no password read.\n";

const char kDefaultService[] = "srv_agent2";
const long kHighestPort = 65535;

// The words of a command line, its options taken out.
struct Command {
    // words[0] is the command itself, which is why the size checks in the commands count one more
    // than the arguments.
    std::vector<std::string> words;
    // Stays empty without --machine, and empty stands for this machine.
    std::string machine;
    bool noPassword = false;
    bool neverSilent = false;
    bool help = false;
};

// Options may stand anywhere among the words. Parse does not ask whether an option suits the
// command: Run does that for --machine, and the two login options are read by AddLogin alone. A
// repeated --machine keeps the last name.
bool Parse(const std::vector<std::string>& args, Command* command, std::ostream& err)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--machine" || arg == "-m") {
            if (i + 1 == args.size()) {
                err << "hostdir: " << arg << " needs a machine name\n";
                return false;
            }
            // Stepping over the value here means that it is not examined as an option, even if it
            // begins with '-'.
            command->machine = args[++i];
        } else if (arg == "--no-password") {
            command->noPassword = true;
        } else if (arg == "--never-silent") {
            command->neverSilent = true;
        } else if (arg == "--help" || arg == "-h") {
            command->help = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            err << "hostdir: unknown option " << arg << "\n";
            return false;
        } else {
            // A lone "-" and an empty argument also end up here. The latter lets add-login receive
            // an empty user name.
            command->words.push_back(arg);
        }
    }
    return true;
}

// The position (from 1) of the first control character of `text`, or 0.
size_t ControlCharacterAt(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        // Without the cast, bytes from 0x80 up could be negative and be taken for control
        // characters.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return i + 1;
    }
    return 0;
}

// Checks a name given on the command line against the rules of the directory.
// A refused name is shown only when it holds no control character.
bool CheckName(const char* what, const std::string& name, bool mayBeEmpty, std::ostream& err)
{
    // This check comes first because the later ones print the name.
    if (size_t at = ControlCharacterAt(name)) {
        err << "hostdir: the " << what << " holds a control character (character " << at << ")\n";
        return false;
    }
    // The size counts bytes, and a name of exactly the maximum passes. Copy does not look at
    // lengths and relies on this limit.
    if (name.size() > VDRLREG_NAME_MAX) {
        err << "hostdir: " << what << " \"" << name << "\" is longer than " << VDRLREG_NAME_MAX << " characters ("
            << name.size() << ")\n";
        return false;
    }
    if (name.empty() && !mayBeEmpty) {
        err << "hostdir: the " << what << " must not be empty\n";
        return false;
    }
    // A backslash separates the keys of a registry path and cannot be part of a key's name.
    if (name.find('\\') != std::string::npos) {
        err << "hostdir: " << what << " \"" << name << "\" must not contain a backslash\n";
        return false;
    }
    return true;
}

// Plain ranges do not depend on the locale and, unlike isdigit and isalpha, are well defined for a
// negative char.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A service is what the agent can connect to: a port number (digits only) from 1
// to 65535, or a name for the services database.
bool CheckService(const std::string& service, std::ostream& err)
{
    // Refusing the empty string here matters twice below: all_of is true for an empty range, so ""
    // would count as a number, and service[0] needs a character.
    if (!CheckName("service name", service, false, err)) return false;
    if (std::all_of(service.begin(), service.end(), IsDigit)) {
        // The length is tested first, so std::stol never sees a number too large for it, which
        // would make it throw. 65535 passes, 0 and 65536 fail by value, and 000080 fails by length
        // although its value is 80.
        if (service.size() <= 5 && std::stol(service) >= 1 && std::stol(service) <= kHighestPort) return true;
        err << "hostdir: service " << service << " is not a port number from 1 to " << kHighestPort << "\n";
        return false;
    }
    // One character that is not a digit is enough to get here, so "8080x" is judged as a name and
    // refused for its first character.
    bool plausible = IsLetter(service[0]) && std::all_of(service.begin(), service.end(), [](char c) {
        return IsLetter(c) || IsDigit(c) || c == '-' || c == '_' || c == '.';
    });
    if (!plausible)
        err << "hostdir: service \"" << service
            << "\" is neither a port number nor a service name (a letter, then letters, digits, '-', '_' or '.')\n";
    return plausible;
}

// The password is never shown, whatever is wrong with it.
bool CheckPassword(const std::string& password, std::ostream& err)
{
    // A reader that takes the stored field as a C string would stop at the NUL and see a shorter
    // password.
    if (password.find('\0') != std::string::npos) {
        err << "hostdir: the password holds a NUL byte\n";
        return false;
    }
    // This limit also bounds what AddLogin copies into the entry.
    if (password.size() > VDRLREG_NAME_MAX) {
        err << "hostdir: the password is longer than " << VDRLREG_NAME_MAX << " characters\n";
        return false;
    }
    return true;
}

std::string Where(const std::string& machine)
{
    return machine.empty() ? std::string("this machine") : "machine " + machine;
}

// Reports a failed library call; returns the exit code of that failure.
int Report(int rc, const std::string& subject, const std::string& machine, std::ostream& err)
{
    err << "hostdir: ";
    // Stays for a code without a case of its own, which is then printed as a number.
    int code = kFailed;
    switch (rc) {
    case VDRLREG_E_NOT_FOUND: err << subject << " not found"; code = kNotFound; break;
    case VDRLREG_E_REGISTRY:
        // Names the machine and not the subject, because the whole registry is out of reach. The
        // login commands pass an empty machine, which reads as "this machine".
        err << "the registry of " << Where(machine) << " cannot be reached or written";
        code = kRegistry;
        break;
    case VDRLREG_E_CASE_CONFLICT:
        err << subject << ": a server whose name differs only in letter case is already in the directory";
        code = kCaseConflict;
        break;
    case VDRLREG_E_BAD_ENTRY: err << subject << ": the stored entry is damaged"; code = kDamaged; break;
    case VDRLREG_E_CRYPT: err << subject << ": the password cannot be encrypted or decrypted"; code = kCrypt; break;
    case VDRLREG_E_NAME: err << subject << ": invalid name"; code = kBadValue; break;
    default: err << subject << ": error " << rc; break;
    }
    err << "\n";
    return code;
}

// Copies the closing NUL as well and checks no size: the caller must have made sure that the text
// fits the field.
void Copy(char* field, const std::string& text) { std::memcpy(field, text.c_str(), text.size() + 1); }

// The buffer holds the strings one after another, each closed by a NUL. With a count of 2, "ab"
// and "c" take 3 and 2 bytes, so the second is read from offset 3. With a count of 0 nothing is
// read.
std::vector<std::string> Unpack(const std::vector<char>& buffer, int count)
{
    std::vector<std::string> names;
    const char* at = buffer.data();
    for (int i = 0; i < count; ++i) {
        names.emplace_back(at);
        at += names.back().size() + 1;
    }
    return names;
}

// Calls one of the VdrlReg*Enum functions until its list fits.
template <class Enumerate>
int ReadNames(Enumerate enumerate, std::vector<std::string>* names)
{
    for (;;) {
        // The first call passes no buffer and learns the size, the second fills a buffer of that
        // size. Both variables start afresh in each round because the calls write to them.
        int size = 1, count = 0;
        int rc = enumerate(nullptr, &size, &count);
        if (rc != VDRLREG_OK) return rc;
        std::vector<char> buffer(size);
        rc = enumerate(buffer.data(), &size, &count);
        if (rc == VDRLREG_E_MORE) continue; // the directory grew meanwhile
        // On any failure the caller's list is left as it was.
        if (rc == VDRLREG_OK) *names = Unpack(buffer, count);
        return rc;
    }
}

void Row(std::ostream& out, const std::string& a, const std::string& b, const std::string& c)
{
    // setw pads but does not cut, so a name of 18 characters, the longest the usage text allows,
    // still leaves two spaces before the next column.
    out << std::left << std::setw(20) << a << std::setw(20) << b << c << "\n";
}

int ListServers(const Command& command, Io& io)
{
    std::vector<std::string> names;
    // The lambda adds the machine and the format, so that the call takes the three arguments
    // ReadNames passes. VdrlRegNetrcEnum has that shape already and is passed directly in
    // ListLogins.
    int rc = ReadNames(
        [&](char* buffer, int* size, int* count) {
            return VdrlRegSqlHostsEnum(command.machine.c_str(), VDRLREG_FORMAT, buffer, size, count);
        },
        &names);
    if (rc != VDRLREG_OK) return Report(rc, "the directory", command.machine, io.err);
    Row(io.out, "SERVER", "HOST", "SERVICE");
    for (const std::string& name : names) {
        HostsEntry entry{};
        // The name selects the record to look up; host and service are read from the same entry
        // afterwards.
        Copy(entry.serverName, name);
        rc = VdrlRegSqlHosts(command.machine.c_str(), VDRLREG_BY_NAME, VDRLREG_FORMAT, VDRLREG_ONE_RECORD, &entry);
        // A failed lookup costs only its own row: the listing goes on and still returns kSuccess.
        if (rc == VDRLREG_OK) Row(io.out, name, entry.host, entry.service);
        else Row(io.out, name, "(damaged entry)", "");
    }
    return kSuccess;
}

int AddServer(const Command& command, Io& io)
{
    const std::vector<std::string>& w = command.words;
    // Three words are the command, SERVER and HOST; a fourth is SERVICE, which otherwise takes the
    // default.
    if (w.size() < 3 || w.size() > 4) {
        io.err << "hostdir: add-server needs SERVER HOST [SERVICE]\n";
        return kUsage;
    }
    std::string service = w.size() == 4 ? w[3] : kDefaultService;
    // The chain ends at the first refusal, so a single message is printed, and nothing has been
    // written to the directory by then.
    if (!CheckName("server name", w[1], false, io.err) || !CheckName("host name", w[2], false, io.err) ||
        !CheckService(service, io.err))
        return kBadValue;
    HostsEntry entry{};
    Copy(entry.serverName, w[1]);
    Copy(entry.host, w[2]);
    Copy(entry.service, service);
    int rc = VdrlRegSqlHostsAdd(command.machine.c_str(), &entry);
    if (rc != VDRLREG_OK) return Report(rc, "server \"" + w[1] + "\"", command.machine, io.err);
    io.out << "server " << w[1] << ": host " << w[2] << ", service " << service << "\n";
    return kSuccess;
}

int RemoveServer(const Command& command, Io& io)
{
    const std::vector<std::string>& w = command.words;
    if (w.size() != 2) {
        io.err << "hostdir: remove-server needs SERVER\n";
        return kUsage;
    }
    // A name that breaks the rules is reported as a refused name and not as one that was not
    // found.
    if (!CheckName("server name", w[1], false, io.err)) return kBadValue;
    int rc = VdrlRegSqlHostsRemove(command.machine.c_str(), w[1].c_str());
    if (rc != VDRLREG_OK) return Report(rc, "server \"" + w[1] + "\"", command.machine, io.err);
    io.out << "server " << w[1] << " removed\n";
    return kSuccess;
}

int ListLogins(Io& io)
{
    std::vector<std::string> hosts;
    int rc = ReadNames(VdrlRegNetrcEnum, &hosts);
    if (rc != VDRLREG_OK) return Report(rc, "the saved logins", "", io.err);
    Row(io.out, "HOST", "USER", "PASSWORD  SILENT");
    for (const std::string& host : hosts) {
        NetrcEntry entry{};
        Copy(entry.host, host);
        rc = VdrlRegNetrc(VDRLREG_NETRC_READ, &entry);
        // Whether there is a password is noted before the field is wiped, and the wipe comes
        // before rc is tested, so it happens for unreadable entries too. SecureZeroMemory is used
        // because the compiler may drop a plain memset of memory that is not read again.
        bool hasPassword = entry.password[0] != '\0';
        SecureZeroMemory(entry.password, sizeof entry.password);
        if (rc != VDRLREG_OK) {
            Row(io.out, host, "(unreadable entry)", "");
            continue;
        }
        // Only a flag beginning with y or Y, as --never-silent saves it, counts as not silent; an
        // empty flag counts as silent.
        bool silent = entry.flag[0] != 'y' && entry.flag[0] != 'Y';
        // Both texts are ten characters wide, like "PASSWORD  " in the heading, so the last column
        // lines up.
        Row(io.out, host, entry.user, std::string(hasPassword ? "saved     " : "none      ") + (silent ? "yes" : "no"));
    }
    return kSuccess;
}

int AddLogin(const Command& command, Io& io)
{
    const std::vector<std::string>& w = command.words;
    if (w.size() != 3) {
        io.err << "hostdir: add-login needs HOST USER\n";
        return kUsage;
    }
    // The names are checked before the password is read, so nobody types one for a login that is
    // refused. Here the user name may be empty, the host name may not.
    if (!CheckName("host name", w[1], false, io.err) || !CheckName("user name", w[2], true, io.err))
        return kBadValue;
    std::string password;
    // With --no-password the reader is not called at all and the password stays empty.
    if (!command.noPassword && !io.readPassword(&password)) {
        io.err << "hostdir: no password could be read (use --no-password to save none)\n";
        return kNoPassword;
    }
    if (!CheckPassword(password, io.err)) {
        // This return skips the wipe further down, so the refused password is wiped here.
        SecureZeroMemory(&password[0], password.size());
        return kBadValue;
    }
    NetrcEntry entry{};
    Copy(entry.host, w[1]);
    Copy(entry.user, w[2]);
    Copy(entry.password, password);
    // The entry now holds its own copy. For an empty password this clears zero bytes, and
    // &password[0] is still a valid address, that of the closing NUL.
    SecureZeroMemory(&password[0], password.size());
    // --never-silent outranks the rest and gives 'y' even with a password; otherwise 'p' marks a
    // login with a password and 'n' one without.
    entry.flag[0] = command.neverSilent ? 'y' : entry.password[0] ? 'p' : 'n';
    int rc = VdrlRegNetrc(VDRLREG_NETRC_SAVE, &entry);
    // Done before rc is tested, so the entry's copy is wiped whether or not the save worked.
    SecureZeroMemory(entry.password, sizeof entry.password);
    if (rc != VDRLREG_OK) return Report(rc, "login for \"" + w[1] + "\"", "", io.err);
    io.out << "login for " << w[1] << " saved (user " << w[2] << ")\n";
    return kSuccess;
}

int RemoveLogin(const Command& command, Io& io)
{
    const std::vector<std::string>& w = command.words;
    if (w.size() != 2) {
        io.err << "hostdir: remove-login needs HOST\n";
        return kUsage;
    }
    if (!CheckName("host name", w[1], false, io.err)) return kBadValue;
    // Works on this machine only, as the library call takes no machine name; Run has already
    // refused --machine for the login commands.
    int rc = VdrlRegNetrcRemove(w[1].c_str());
    if (rc != VDRLREG_OK) return Report(rc, "login for \"" + w[1] + "\"", "", io.err);
    io.out << "login for " << w[1] << " removed\n";
    return kSuccess;
}

}

int Run(const std::vector<std::string>& args, Io& io)
{
    Command command;
    if (!Parse(args, &command, io.err)) return kUsage;
    // Without any words the verb is empty and matches none of the commands below.
    const std::string verb = command.words.empty() ? "" : command.words[0];
    // Help comes before the checks on the machine name and the words, so any command line that
    // Parse accepts can ask for it.
    if (command.help || verb == "help") {
        io.out << kUsageText;
        return kSuccess;
    }
    // The machine name does not go through CheckName, so neither its length nor a backslash is
    // refused. Control characters are, because Where puts the name into error messages.
    if (size_t at = ControlCharacterAt(command.machine)) {
        io.err << "hostdir: the machine name holds a control character (character " << at << ")\n";
        return kBadValue;
    }
    // A new command that works on the directory has to be added here, or its --machine is refused.
    bool takesMachine = verb == "servers" || verb == "add-server" || verb == "remove-server";
    if (!command.machine.empty() && !takesMachine) {
        io.err << "hostdir: --machine applies to the directory commands only\n";
        return kUsage;
    }
    // The two listing commands take no arguments, so "servers x" matches nothing and ends at the
    // usage text with kUsage. The other commands count their own words and name what is lacking.
    if (verb == "servers" && command.words.size() == 1) return ListServers(command, io);
    if (verb == "add-server") return AddServer(command, io);
    if (verb == "remove-server") return RemoveServer(command, io);
    if (verb == "logins" && command.words.size() == 1) return ListLogins(io);
    if (verb == "add-login") return AddLogin(command, io);
    if (verb == "remove-login") return RemoveLogin(command, io);
    io.err << kUsageText;
    return kUsage;
}

}
