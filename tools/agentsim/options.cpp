/*
 * Turns the command line into an Options, stopping at the first bad argument with one message on
 * err. Options that take a number are rows of a table holding their range, the wording for the
 * message and a function that stores the value; the others are handled by name in ParseOptions.
 * Values are stored as they are read, so a repeated option keeps its last value, and after a false
 * return the Options may be partly filled.
 */
#include "options.h"

#include <cerrno>
#include <cstdlib>

namespace agentsim {

const char kUsageText[] =
    "usage: agentsim [--port N] [--heartbeat SECONDS] [--script FILE] [--user NAME]\n"
    "                [--segment BYTES] [--delay MS] [--echo]\n"
    "       agentsim --help\n"
    "A Server Agent simulator on 127.0.0.1. It plays a small sample server (README,\n"
    "\"The Server Agent simulator\"); lines of standard input are script lines run at\n"
    "once, and the program ends when its standard input ends.\n"
    "  --port N            listen on port N (1 to 65535); default: any free port\n"
    "  --heartbeat SECONDS send heartbeats at that interval (1 or more)\n"
    "  --script FILE       run the script FILE (README, \"Scripts\")\n"
    "  --user NAME         accept logins of NAME (1 to 18 characters); the password is\n"
    "                      the first line of standard input, never an argument\n"
    "  --segment BYTES     send every message in pieces of BYTES (1 or more)\n"
    "  --delay MS          wait MS milliseconds (0 or more) before every answer\n"
    "  --echo              no sample server: answer every request with status 0 and\n"
    "                      its own payload\n"
    "Exit codes: 0 input ended, 1 cannot listen, 2 bad command line, 3 bad script,\n"
    "4 no password read.\n";

namespace {

// A whole argument that is a decimal integer from low to high.
bool ParseInteger(const std::string& text, long low, long high, long* value) {
  // Without this test an empty text would pass as 0, since strtol converts nothing and leaves end
  // at the terminator; --delay allows 0.
  if (text.empty()) return false;
  char* end = nullptr;
  // strtol reports overflow through errno but never clears it, so an old error would refuse a good
  // number. The test of end refuses trailing text: "80x" stops at the x.
  errno = 0;
  long parsed = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// An option whose value is a number in a range.
struct NumberOption {
  const char* name;
  long low, high;
  const char* range;  // what the message says is allowed
  // Called only after the range check, so the narrowing casts in the rows lose nothing.
  void (*store)(Options* options, long value);
};

const NumberOption kNumberOptions[] = {
    {"--port", 1, 65535, "a port from 1 to 65535", [](Options* o, long v) { o->port = static_cast<int>(v); }},
    {"--segment", 1, 1 << 24, "a size of 1 byte or more",
     [](Options* o, long v) { o->faults.segmentSize = static_cast<int>(v); }},
    {"--delay", 0, 3600000, "a delay of 0 or more milliseconds (at most an hour)",
     [](Options* o, long v) { o->faults.delayMs = static_cast<DWORD>(v); }},
    {"--heartbeat", 1, 86400, "an interval of 1 second or more (at most a day)",
     [](Options* o, long v) { o->heartbeatSeconds = static_cast<int>(v); }},
};

// A null result is not yet an error: --script and --user have no row here, and the caller tests
// for them.
const NumberOption* FindNumberOption(const std::string& name) {
  for (const NumberOption& option : kNumberOptions)
    if (name == option.name) return &option;
  return nullptr;
}

bool HasControlCharacter(const std::string& text) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative and count as below
  // 0x20, refusing names with accented letters in UTF-8.
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  return false;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options* options, std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on, so a bad argument after --help still makes the call fail.
      options->help = true;
      continue;
    }
    if (arg == "--echo") {
      options->echoOnly = true;
      continue;
    }
    const NumberOption* number = FindNumberOption(arg);
    if (!number && arg != "--script" && arg != "--user") {
      // Only a dash with something after it is called an option: "-x" is an unknown option, while
      // "-" and "file" are unexpected arguments.
      err << "agentsim: " << (arg.size() > 1 && arg[0] == '-' ? "unknown option " : "unexpected argument ") << arg
          << " (agentsim --help lists the options)\n";
      return false;
    }
    // Must come before the ++i below, which would otherwise read past the end of args.
    if (i + 1 == args.size()) {
      err << "agentsim: " << arg << " needs a value\n";
      return false;
    }
    // The next argument is the value whatever it looks like: "--script --echo" names a script file
    // "--echo" and does not turn echo on.
    const std::string& value = args[++i];
    if (number) {
      long parsed = 0;
      if (!ParseInteger(value, number->low, number->high, &parsed)) {
        err << "agentsim: " << arg << " " << value << ": needs " << number->range << "\n";
        return false;
      }
      number->store(options, parsed);
    } else if (arg == "--script") {
      options->scriptPath = value;
    } else if (value.empty() || value.size() > 18 || HasControlCharacter(value)) {
      err << "agentsim: --user needs a name of 1 to 18 characters without control characters\n";
      return false;
    } else {
      options->user = value;
    }
  }
  // Checked after the loop, so the order in which the options were given makes no difference.
  if (options->echoOnly && (!options->scriptPath.empty() || !options->user.empty())) {
    err << "agentsim: --echo plays no sample server, so it takes neither --script nor --user\n";
    return false;
  }
  return true;
}

}  // namespace agentsim
