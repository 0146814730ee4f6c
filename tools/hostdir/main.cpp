// hostdir: manages the host directory and the saved logins from the command line.
#include "commands.h"

#include <windows.h>

#include <iostream>

namespace {

// Reads one line from standard input; at a console the typing is not echoed.
bool ReadPassword(std::string* password)
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    bool console = GetConsoleMode(input, &mode) != 0;
    if (console) {
        std::cerr << "Password: " << std::flush;
        SetConsoleMode(input, mode & ~ENABLE_ECHO_INPUT);
    }
    bool read = static_cast<bool>(std::getline(std::cin, *password));
    if (console) {
        SetConsoleMode(input, mode);
        std::cerr << "\n";
    }
    if (read && !password->empty() && password->back() == '\r') password->pop_back();
    return read;
}

}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    hostdir::Io io{std::cout, std::cerr, ReadPassword};
    return hostdir::Run(args, io);
}
