/*
 * Exercises the agent's backup calls in three steps, each run only when the one before it worked:
 * a request followed through the queue, the history with the log backup settings, and a copy of
 * the critical files. The calls that lead to notifications are given one hidden window, and Await
 * runs that window's messages until the wanted one arrives. The window prints and frees each
 * notification by the rules set in the constructor, so Await copies out the value a step needs
 * while the message is still valid.
 */
#include "backup_demo.h"

#include <cstdio>

#include "agent/admagent.h"

namespace {

const DWORD kNotificationWaitMs = 10000;
const int kFullBackup = 1;

// Returns false so that a caller can print the failure and leave in a single return statement.
bool Failed(const char* what, int status) {
  printf("  %s failed: status %d\n", what, status);
  return false;
}

// A fresh folder under the temporary directory: its path with a separator at
// the end, or empty when none could be made.
std::string MakeMediaFolder() {
  char temp[MAX_PATH];
  if (!GetTempPathA(sizeof temp, temp)) return std::string();
  for (int n = 0; n < 1000; ++n) {
    char folder[MAX_PATH];
    // GetTempPathA ends its path with a backslash, so the format adds none; process 4120 tries
    // demo_media_4120_0 first, then demo_media_4120_1.
    wsprintfA(folder, "%sdemo_media_%lu_%d", temp, GetCurrentProcessId(), n);
    if (CreateDirectoryA(folder, nullptr)) return std::string(folder) + "\\";
    // Only a name that is already taken is worth another number; a different error would come back
    // for the next names too.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return std::string();
}

// Joins the two 32-bit halves of the size, or gives -1 when the attributes cannot be read. The
// high half is widened before the shift, as a 32-bit value cannot be shifted by 32; high 1 and low
// 5 give 4294967301.
LONGLONG FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Takes in more messages than the print rule knows, so that those too reach the release rule
// instead of being dispatched.
bool IsBackupNotification(UINT message) { return message >= WM_USER; }

// For a queue change wParam points to text, so this has to run before the message is released.
void PrintBackupNotification(const MSG& msg) {
  if (msg.message == kNotifyBackupProgress)
    printf("    message 1139: wParam %u, lParam %ld (0x%08lx)\n", static_cast<unsigned>(msg.wParam),
           static_cast<long>(msg.lParam), static_cast<unsigned long>(msg.lParam));
  else if (msg.message == kNotifyBackupQueue)
    printf("    message 1141: the queue of \"%s\" changed, status %ld\n", reinterpret_cast<const char*>(msg.wParam),
           static_cast<long>(msg.lParam));
}

}  // namespace

// Keeps the pointer and not a copy of the name, so the caller's string has to outlive this object.
BackupDemo::BackupDemo(const char* serverName)
    : name_(serverName), window_("backup", {IsBackupNotification, PrintBackupNotification, ReleaseNotification}) {}

bool BackupDemo::Run() {
  if (!window_.Created()) {
    printf("  the backup window cannot be made\n");
    return false;
  }
  return RunRequest() && ShowHistoryAndSettings() && CopyCriticalFiles();
}

// A notification that does not match is still taken off the queue and freed, so a later Await
// cannot find it. *lParam is written only on a match and keeps the caller's value after a timeout.
bool BackupDemo::Await(UINT message, WPARAM wParam, bool anyWParam, LPARAM* lParam) {
  return window_.WaitFor(
      [&](const MSG& msg) {
        if (msg.message != message || (!anyWParam && msg.wParam != wParam)) return false;
        *lParam = msg.lParam;
        return true;
      },
      kNotificationWaitMs);
}

void BackupDemo::PrintQueue() {
  BarQueue queue;
  cfQueryOrvBARQueueUpdate(name_, &queue);
  printf("    queue: %d request(s)\n", static_cast<int>(queue.GetSize()));
  for (int i = 0; i < queue.GetSize(); ++i) {
    const BarQueueEntry* e = queue.GetEntry(i);
    printf("      #%d operation %d, state %d, progress %d%%, \"%s\" \"%s\"\n", e->GetFirstValue(), e->GetSecondValue(),
           e->GetThirdValue(), e->GetFourthValue(), static_cast<const char*>(e->GetFirstText()),
           static_cast<const char*>(e->GetSecondText()));
  }
}

bool BackupDemo::RunRequest() {
  printf("  the backup utility's queue and a backup request:\n");
  int status = 0;
  BarQueue queue;
  if (cfQueryOrvBARQueue(name_, window_.Get(), &status, &queue) != 0) return Failed("cfQueryOrvBARQueue", status);
  printf("    queue before: %d request(s)\n", static_cast<int>(queue.GetSize()));
  BarRequest request(name_, kFullBackup, "orders", "level-0", "", 0, 0, 0);
  if (cfInvokeBar(&request, window_.Get(), &status) != 0) return Failed("cfInvokeBar", status);
  printf("    cfInvokeBar: a level-0 backup of \"orders\" queued as request #%d\n", request.GetThirdValue());
  // The server runs the request: two steps of progress, then the end, each a
  // change of the queue.
  LPARAM value = 0;
  // Await uses up the message it accepts, so each pass needs a queue change of its own, with its
  // own ten seconds to arrive. Any wParam is accepted because here it is a text pointer, not a
  // number to compare.
  for (int change = 0; change < 3; ++change) {
    if (!Await(kNotifyBackupQueue, 0, true, &value)) return Failed("waiting for the queue change", -1);
    PrintQueue();
  }
  if (cfCeaseQueueUpdates(name_, &status) != 0) return Failed("cfCeaseQueueUpdates", status);
  printf("    queue updates stopped\n");
  return true;
}

bool BackupDemo::ShowHistoryAndSettings() {
  printf("  the backup history and the log backup settings:\n");
  int status = 0;
  BackupHistory* history = nullptr;
  cfGetBackupHistInfo(name_, &status, &history);
  if (status != 0 || !history) return Failed("cfGetBackupHistInfo", status);
  for (int i = 0; i < history->GetSize(); ++i) {
    BackupHistoryEntry* e = history->GetEntry(i);
    printf("    history #%d (cancel value %d): %s\n", e->GetFirstValue(), e->GetSecondValue().Get(),
           static_cast<const char*>(*e->GetText()));
  }
  int running = -1, automatic = -1;
  if (cfQueryContBkupRunning(name_, &running, &status) != 0) return Failed("cfQueryContBkupRunning", status);
  if (cfQueryAutoLogBackup(name_, &automatic, &status) != 0) return Failed("cfQueryAutoLogBackup", status);
  printf("    continuous log backup running: %d; automatic log backup: %d\n", running, automatic);
  if (cfSetAutoLogBackup(name_, 1, &status) != 0) return Failed("cfSetAutoLogBackup", status);
  // Reads the setting back, so the result rests on the value now in force and not just on the set
  // call's return.
  if (cfQueryAutoLogBackup(name_, &automatic, &status) != 0) return Failed("cfQueryAutoLogBackup", status);
  printf("    automatic log backup set to 1, now reads %d\n", automatic);
  return automatic == 1;
}

bool BackupDemo::CopyCriticalFiles() {
  std::string media = MakeMediaFolder();
  if (media.empty()) return Failed("making a media folder", -1);
  printf("  copying the critical files into %s:\n", media.c_str());
  int status = 0;
  int result = cfBackupCriticalFiles(name_, window_.Get(), &status, media.c_str());
  LPARAM code = -1;
  // Success takes an accepted call, a progress message with wParam 3, and 0 in its lParam. When
  // nothing arrives code stays -1, and that is the status reported below; a refused call reports
  // its own status instead.
  bool finished = result == 0 && Await(kNotifyBackupProgress, 3, false, &code) && code == 0;
  int copied = 0;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((media + "*").c_str(), &found);
  // An unsuccessful search starts the loop at false. The entries "." and ".." are directories and
  // are skipped.
  for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found)) {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string path = media + found.cFileName;
    printf("    %s, %lld bytes\n", path.c_str(), FileSize(path));
    ++copied;
    DeleteFileA(path.c_str());
  }
  // The search is closed and the files are deleted before the folder is removed: RemoveDirectoryA
  // takes only an empty folder, and an open search can hold on to it. A failed copy is reported
  // after this, so the folder is cleared in that case too.
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  RemoveDirectoryA(media.c_str());
  if (!finished) return Failed("cfBackupCriticalFiles", result == 0 ? static_cast<int>(code) : status);
  printf("    %d files copied\n", copied);
  return copied == 3;
}
