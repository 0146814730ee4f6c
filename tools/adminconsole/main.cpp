// admconsole.exe: the Orvane administration console, a windowed console on
// admagent, moxcmn and moxbase (their public headers only), and its scripted
// tour. console_options.h gives the command line.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "console_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  ConsoleOptions options;
  std::string error;
  if (!ParseConsoleOptions(std::vector<std::string>(__argv + 1, __argv + __argc), &options, &error)) {
    fprintf(stderr, "admconsole: %s\n%s", error.c_str(), kConsoleUsage);
    return 2;
  }
  if (options.help) {
    printf("%s", kConsoleUsage);
    return 0;
  }
  ConsoleApp app(options);
  return AfxWinMain(instance, nullptr, commandLine, show);
}
