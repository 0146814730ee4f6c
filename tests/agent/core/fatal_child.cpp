// A console-like program for the fatal start-up error: ends through
// FatalStartupError with the string number given on its command line.
#include <cstdlib>

#include "agent/core/client_log.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  FatalStartupError(atoi(argv[1]));
}
