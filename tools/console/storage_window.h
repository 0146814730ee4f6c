// The demo console's hidden window for spaces and storages: it receives their
// notifications, prints each one as it arrives and frees it as storage_api.h
// says (the engine state that reaches a spaces window carries raw values and
// nothing to free).
#pragma once
#include <functional>

#include "agent/admagent.h"
#include "framework/wnd.h"

// A name as the terminal can show it: bytes outside ASCII as \xNN.
CString Printable(const char* text);
// One-line descriptions of spaces and storages, shared by snapshots and notifications.
CString DescribeSpaces(const SpaceArray* spaces);
CString DescribeStorages(const StorageArray* storages);

class StorageWindow {
 public:
  // Whether a notification (its message and lParam) is the one awaited.
  using Expectation = std::function<bool(UINT message, LPARAM lParam)>;

  StorageWindow();
  ~StorageWindow();
  StorageWindow(const StorageWindow&) = delete;
  StorageWindow& operator=(const StorageWindow&) = delete;

  bool Created() const { return window_.m_hWnd != nullptr; }
  CWnd* Get() { return &window_; }
  // Runs the window's messages, printing and freeing every notification, until
  // one that expected accepts has arrived; false when none came within timeoutMs.
  bool WaitFor(const Expectation& expected, DWORD timeoutMs);

 private:
  static void Print(const MSG& msg);
  static void Free(const MSG& msg);
  CWnd window_;
};
