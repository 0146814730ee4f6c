// The commands of hostdir, apart from the process's console so that they can be
// run and checked from a program.
#ifndef HOSTDIR_COMMANDS_H
#define HOSTDIR_COMMANDS_H

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace hostdir {

// Exit codes: one for each kind of failure (README lists them).
const int kSuccess = 0;
const int kFailed = 1;          // the registry library failed in a way not listed here
const int kUsage = 2;           // unknown command or option, missing or extra arguments
const int kBadValue = 3;        // a name, service or password that is refused
const int kNotFound = 4;        // no such server or saved login
const int kRegistry = 5;        // the registry (or the directory machine) cannot be reached or written
const int kCaseConflict = 6;    // a server whose name differs only in letter case is stored
const int kDamaged = 7;         // a stored entry is damaged
const int kCrypt = 8;           // the password cannot be encrypted
const int kNoPassword = 9;      // no password could be read from standard input

struct Io {
    std::ostream& out;
    std::ostream& err;
    // Reads the password of a login to save; false when none can be read.
    std::function<bool(std::string*)> readPassword;
};

// Runs the command line `args` (without the program name); returns the exit code.
int Run(const std::vector<std::string>& args, Io& io);

}

#endif
