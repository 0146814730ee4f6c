// Message sequences of real windows: the windows are subclassed and the messages
// of interest recorded in the order they arrive, each marked as sent or posted
// (taken from the queue). A test compares them with a table of the expected
// sequence; a mismatch prints both side by side.
#pragma once
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace msglog {

// What an expected entry asks of the recorded message.
enum : unsigned {
  sent = 0x01,      // it was sent (not taken from the queue)
  posted = 0x02,    // it was taken from the queue
  wparam = 0x04,    // wParam must match
  lparam = 0x08,    // lParam must match
  code = 0x10,      // the notification code (WM_NOTIFY) or command code (WM_COMMAND) must match
  optional = 0x20,  // the platform may or may not send it
};

struct Expected {
  const char* window;  // the name the window was watched under
  UINT message;
  unsigned flags;
  WPARAM wParam;
  LPARAM lParam;
  UINT code;
};

struct Recorded {
  std::string window;
  UINT message;
  bool posted;
  WPARAM wParam;
  LPARAM lParam;
  UINT code;            // notification or command code
  HWND from;            // WM_NOTIFY: the sender named in the header
  UINT_PTR idFrom;      // WM_NOTIFY: the identifier in the header
  NMTREEVIEWA treeView; // WM_NOTIFY of a tree-view record: a copy of it
};

class MessageLog {
 public:
  MessageLog();
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  // Subclasses the window (once) and records the listed messages it receives.
  void Watch(HWND hWnd, const char* name, std::vector<UINT> messages);
  // The window answers this notification code (WM_NOTIFY) through the handler,
  // or with the result, without its own procedure seeing it.
  void Handle(HWND hWnd, UINT notifyCode, std::function<LRESULT(NMHDR*)> handler);
  void Answer(HWND hWnd, UINT notifyCode, LRESULT result);
  // Forgets what was recorded (the watches stay).
  void Clear() { m_recorded.clear(); }
  const std::vector<Recorded>& Messages() const { return m_recorded; }
  // The recorded WM_NOTIFY messages of one window with that code.
  std::vector<Recorded> Notifications(const char* window, UINT notifyCode) const;

  ::testing::AssertionResult Matches(const std::vector<Expected>& expected) const;

 private:
  struct Watched {
    std::string name;
    WNDPROC original;
    std::vector<UINT> messages;
    std::map<UINT, std::function<LRESULT(NMHDR*)>> handlers;
  };
  static LRESULT CALLBACK Subclass(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK GetMessageHook(int nCode, WPARAM wParam, LPARAM lParam);
  void Record(HWND hWnd, const Watched& watched, UINT message, WPARAM wParam, LPARAM lParam);
  bool TakePosted(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  std::map<HWND, Watched> m_watched;
  std::vector<Recorded> m_recorded;
  HHOOK m_hook;
  MSG m_retrieved;  // the message last taken from the queue, until its window receives it
  bool m_pending;
};

// The name of a message (and of its code) for printing.
std::string Describe(UINT message, UINT code, WPARAM wParam);

}  // namespace msglog
