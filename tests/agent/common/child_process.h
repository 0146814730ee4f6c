// Runs a program of the build folder as a child process: waits for the message
// box it shows, reads the box's text, closes it and collects the exit code; or
// reads what it writes while the test acts as its user.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <thread>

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

struct ChildRun {
  DWORD exitCode = 0xFFFFFFFF;  // 99: it did not end within a minute
  std::string output;           // its standard output and error
};

// Runs the program with its output read into the result, while play() acts
// as its user.
inline ChildRun RunWithOutput(const std::string& commandLine, const std::function<void()>& play) {
  ChildRun run;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  std::string line = commandLine;
  BOOL started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    return run;
  }
  std::thread reader([&] {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) run.output.append(buffer, got);
  });
  if (play) play();
  if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  reader.join();
  CloseHandle(readEnd);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}
