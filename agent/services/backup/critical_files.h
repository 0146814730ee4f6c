// The copy of a server's critical files (up to three) onto media that the
// console names: a small state machine, idle -> file 1 -> file 2 -> file 3 ->
// idle. Each file is opened by a request (1136) whose reply carries its first
// chunk, filled by pushed chunks (1138), and closed when its remaining bytes
// reach 0, which requests the next file. Progress and failures go to the
// progress window as message 1139 (wParam the file index, lParam 0 when the
// third file is complete, else the low 16 bits the kind and the high 16 the
// Windows error, or the status of a failed request).
//
// Locks: the copy's lock is held across the request for the next file, which
// runs on the dispatcher thread (under the server table's lock) when a pushed
// chunk completes a file; the order is server table, copy lock, request
// connection. Nothing done under the copy lock takes the server table's lock,
// and the console's calls hold no other lock when they take it.
#pragma once
#include <windows.h>

#include <string>

#include "agent/core/agent_api.h"
#include "framework/cstring.h"
#include "framework/lock.h"

class CWnd;
class DBServer;
struct CriticalChunk;

// Kinds of the progress codes of 1139.
enum CriticalFailure {
  kCriticalCreateFailed = 2,
  kCriticalWriteFailed = 4,
  kCriticalTooManyBytes = 5,
};

// A name that the Server Agent sends is used only when it is a bare file name:
// not empty, no path separator (\ or /), no drive (a colon), no "..", and not a
// reserved device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, COM and LPT with a
// superscript 1, 2 or 3 of code page 1252, also with an extension or trailing
// blanks). The copy also refuses a bare name that, appended to the media path
// and resolved by the system (GetFullPathName), does not name that file
// directly in the media folder (CONIN$, a trailing dot or blank).
AGENT_API bool IsBareFileName(const std::string& name);

class AGENT_API CriticalFileCopy {
 public:
  explicit CriticalFileCopy(DBServer* owner);
  ~CriticalFileCopy();
  CriticalFileCopy(const CriticalFileCopy&) = delete;
  CriticalFileCopy& operator=(const CriticalFileCopy&) = delete;

  // Starts a copy into mediaPath (the file names are appended to it as they
  // are). 1 at once, nothing sent, while a copy runs; -1 with 7029 for a null
  // window or path; otherwise the result of requesting file 1: 0, -1 (the
  // request failed), 2 (a file could not be created or its name was refused),
  // 4 (a write failed, the copy goes on) or 5 (the reply carried more bytes
  // than the file has). Every failure but that of the request for file 1 is
  // also posted to the window, so that one of a file asked for on the
  // dispatcher thread is heard too.
  int Start(CWnd* window, int* status, const char* mediaPath);
  // A pushed chunk (1138), a whole message.
  void HandleChunk(int total, const char* message);

 private:
  int RequestFile(int index, int* status);
  int BeginFile(int index, const CriticalChunk& chunk, int* status);
  // Writes the chunk at the open file's position; a failure is logged, given
  // as the status and posted (the copy goes on).
  bool Append(int index, const CriticalChunk& chunk, int* status);
  void FinishFile(int index);
  int CreationFailed(int index, DWORD error, int* status);
  void TooManyBytes(int index);
  void Post(CWnd* window, int index, int code);
  void Reset();

  CCriticalSectionLock lock;
  CString mediaPath;
  int remainingBytes[3];
  int currentFile;
  CString filePaths[3];
  int inProgress;
  CWnd* progressWindow;
  HANDLE openFile;
  DBServer* server;
};
