// A console-like program that only loads admagent: it gets to main (exit code 7)
// when the library's start-up succeeded.
#include "agent/core/process_objects.h"

int main() { return TheAgent() ? 7 : 3; }
