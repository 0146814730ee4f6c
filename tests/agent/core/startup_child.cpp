// A console-like program that only loads admagent: it gets to main when the
// library's start-up succeeded, and ends with the listener's port as exit code.
#include "agent/core/process_objects.h"
#include "agent/core/transport.h"

int main() { return TheListener() ? TheListener()->GetPort() : 3; }
