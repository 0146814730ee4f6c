/*
 * Reads the secret with console echo switched off, then puts the saved mode back; redirected input
 * has no console mode, so prompt and switching are both skipped.
 */
#include "secret_input.h"

#include <windows.h>

#include <iostream>

bool ReadSecretLine(const char* prompt, std::string* secret) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  bool console = GetConsoleMode(input, &mode) != 0;
  if (console) {
    std::cerr << prompt << std::flush;
    SetConsoleMode(input, mode & ~ENABLE_ECHO_INPUT);
  }
  bool read = static_cast<bool>(std::getline(std::cin, *secret));
  if (console) {
    SetConsoleMode(input, mode);
    std::cerr << "\n";
  }
  if (read && !secret->empty() && secret->back() == '\r') secret->pop_back();
  return read;
}
