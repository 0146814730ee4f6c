// Runs a program of the build folder as a child process, waits for the message
// box it shows, reads the box's text, closes it and collects the exit code.
#pragma once
#include <windows.h>

#include <string>

struct ChildOutcome {
  bool boxShown = false;
  std::string boxText;
  bool exited = false;
  DWORD exitCode = 0;
};

inline std::string BuildFolderPath(const char* program) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of("\\/") + 1) + program;
}

// The box is looked for by its caption for up to waitMs milliseconds.
inline ChildOutcome RunUntilMessageBox(const std::string& commandLine, const char* caption, DWORD waitMs = 30000) {
  ChildOutcome outcome;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string line = commandLine;
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return outcome;
  HWND box = nullptr;
  for (DWORD waited = 0; !box && waited < waitMs; waited += 50) {
    box = FindWindowA("#32770", caption);
    if (!box && WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) break;
  }
  if (box) {
    outcome.boxShown = true;
    char text[1024] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);  // the box's message text control
    outcome.boxText = text;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  }
  if (WaitForSingleObject(process.hProcess, waitMs) == WAIT_OBJECT_0) {
    outcome.exited = true;
    GetExitCodeProcess(process.hProcess, &outcome.exitCode);
  } else {
    TerminateProcess(process.hProcess, 99);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return outcome;
}
