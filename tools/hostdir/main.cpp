// hostdir: manages the host directory and the saved logins from the command line.
#include "commands.h"
#include "secret_input.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    hostdir::Io io{std::cout, std::cerr, [](std::string* password) { return ReadSecretLine("Password: ", password); }};
    return hostdir::Run(args, io);
}
