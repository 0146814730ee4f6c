// Reading a password (or any secret) from standard input, for the command-line
// tools: at a console the typing is not echoed; piped input is read as it comes.
#pragma once
#include <string>

// Reads one line from standard input (without its line end) into secret, with
// the prompt on standard error when the input is a console. False when no line
// could be read.
bool ReadSecretLine(const char* prompt, std::string* secret);
