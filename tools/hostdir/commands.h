// The commands of hostdir, apart from the process's console so that they can be
// run and checked from a program.
#ifndef HOSTDIR_COMMANDS_H
#define HOSTDIR_COMMANDS_H

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace hostdir {

// Exit codes.
const int kSuccess = 0;
const int kFailed = 1;
const int kUsage = 2;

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
