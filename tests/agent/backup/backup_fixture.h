// A server connected through admagent (no login) to the simulator's model of
// a backup utility, the update channel's real threads carrying its pushes, a
// console window on the display, and a fresh media folder for critical files.
#pragma once
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "agent/admagent.h"
#include "agent/services/common/notifications.h"
#include "backup_model.h"
#include "framework/wnd.h"
#include "update_fixture.h"
#include "window_pump.h"

// A console window on the test thread; the notifications it takes are freed
// as a console frees them.
class BackupWindow {
 public:
  BackupWindow() { EXPECT_TRUE(window_.CreateEx(0, "STATIC", "backup", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr)); }
  ~BackupWindow() {
    for (const MSG& msg : Pending()) ReleaseServiceNotification(msg.message, msg.wParam, msg.lParam);
    window_.DestroyWindow();
  }
  CWnd* Get() { return &window_; }

  // Pumps the window's messages until one numbered `message` arrives; false
  // when none came within timeoutMs. Other service messages are kept.
  bool Wait(UINT message, MSG* got, DWORD timeoutMs = 10000) {
    return PumpUntil(window_.m_hWnd, message, got, timeoutMs, [this](const MSG& msg) { kept_.push_back(msg); });
  }
  // The progress messages (1139) up to and including the first whose file
  // index is lastIndex (or until none comes within the wait).
  std::vector<MSG> ProgressUntil(WPARAM lastIndex) {
    std::vector<MSG> got;
    MSG msg;
    while (Wait(kNotifyBackupProgress, &msg)) {
      got.push_back(msg);
      if (msg.wParam == lastIndex) break;
    }
    return got;
  }
  // The service messages waiting (or kept while waiting), taken out.
  std::vector<MSG> Pending() {
    std::vector<MSG> got;
    got.swap(kept_);
    MSG msg;
    while (PeekMessageA(&msg, window_.m_hWnd, WM_USER, WM_USER + 200, PM_REMOVE)) got.push_back(msg);
    return got;
  }

 private:
  CWnd window_;
  std::vector<MSG> kept_;
};

class BackupTest : public UpdateTest {
 protected:
  explicit BackupTest(std::string serverName) : UpdateTest(std::move(serverName)), model_(sim_, name_) {}

  void SetUp() override {
    UpdateTest::SetUp();
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    char folder[MAX_PATH];
    // A fresh folder of this process's own: the name takes the process id and a count.
    for (int n = 0;; ++n) {
      wsprintfA(folder, "%sbkp_%lu_%d", temp, GetCurrentProcessId(), n);
      if (CreateDirectoryA(folder, nullptr)) break;
      ASSERT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    }
    folder_ = folder;
    media_ = folder_ + "\\";
  }
  void TearDown() override {
    UpdateTest::TearDown();
    RemoveFolder(folder_);
  }

  // Pushes a chunk that the model would not send.
  bool PushChunk(const std::string& payload) {
    ++chunksPushedByTest_;
    return sim_.Push(1138, name_, payload);
  }
  // Waits until the dispatcher has handled every chunk pushed so far.
  bool ChunksHandled() {
    return Eventually([&] {
      int handled = 0;
      for (const Dispatched& d : DispatchedSoFar()) handled += d.code == 1138 ? 1 : 0;
      return handled == model_.PushedChunks() + chunksPushedByTest_;
    });
  }

  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

  static void RemoveFolder(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        std::string path = folder + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveFolder(path);
        else
          DeleteFileA(path.c_str());
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
  }

  agentsim::BackupModel model_;
  std::string folder_;
  std::string media_;  // the folder with a separator at its end
  int chunksPushedByTest_ = 0;
};
