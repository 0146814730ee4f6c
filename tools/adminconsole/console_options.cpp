/*
 * Reads the arguments once from left to right into the options and stops at the first one it
 * cannot take. An option's value is tested in the same condition that picks its branch, so a
 * missing or bad value falls through to the error branch. The rule that ties the two tour options
 * together waits until after the loop, so they may come in either order.
 */
#include "console_options.h"

#include <cstdlib>

const char kConsoleUsage[] =
    "usage: admconsole [--tour DIR [--servers N]]\n"
    "The Orvane administration console on the servers of the host directory.\n"
    "  --tour DIR    walk through every view against simulated servers, check what\n"
    "                each shows against the simulators' state, save a PNG of every\n"
    "                view, dialog, sheet and wizard page into DIR; exit code 0 only\n"
    "                when every check held\n"
    "  --servers N   the tour's part of many servers connects N (1 to 500, default 40)\n";

namespace {

bool ServerCount(const std::string& text, int* count) {
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  // *end is nonzero when text follows the digits: "12" passes, "12x" does not. A number too large
  // for a long is clamped by strtol and fails the range test.
  if (text.empty() || *end || n < 1 || n > 500) return false;
  *count = static_cast<int>(n);
  return true;
}

}  // namespace

bool ParseConsoleOptions(const std::vector<std::string>& args, ConsoleOptions* options, std::string* error) {
  bool serversGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--help" || arg == "-h") {
      options->help = true;
    } else if (arg == "--tour" && hasValue && !args[i + 1].empty()) {
      options->tour = true;
      options->shotFolder = args[++i];
    } else if (arg == "--servers" && hasValue && ServerCount(args[i + 1], &options->servers)) {
      serversGiven = true;
      ++i;
    } else {
      *error = arg == "--tour" || arg == "--servers" ? arg + " needs a value" : "unknown argument " + arg;
      // Reached for a value such as 0 or 501; with no value at all the text set above stands.
      if (arg == "--servers" && hasValue) *error = "--servers needs a count from 1 to 500";
      return false;
    }
  }
  if (serversGiven && !options->tour) {
    *error = "--servers belongs to --tour";
    return false;
  }
  return true;
}
