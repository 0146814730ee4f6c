// Message sequences of real windows: a recorder of the messages that reach
// the windows it watches, each marked as posted (posted or input, recorded as
// the thread's loop takes it from the queue, whatever becomes of it then: a
// dialog's keys, say, that never reach the window) or sent, and a comparison
// against a table of the expected sequence that prints both side by side on a
// mismatch. A watched window can also answer notifications in place of its
// procedure.
#pragma once
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace msgseq {

// What an expected entry asks of the recorded message. Without kSent or
// kPosted either way of arriving fits.
enum Flags : unsigned {
  kSent = 0x01,      // sent (SentCapture says how the recorder tells)
  kPosted = 0x02,    // posted, or input, and taken from the queue
  kWParam = 0x04,    // wParam must match
  kLParam = 0x08,    // lParam must match
  kCode = 0x10,      // the notification code (WM_NOTIFY) or command code (WM_COMMAND) must match
  kOptional = 0x20,  // the platform may or may not send it
};

struct Expected {
  const char* window;  // the name the window was watched under
  UINT message;
  unsigned flags;
  WPARAM wParam;
  LPARAM lParam;
  UINT code = 0;
};

struct Seen {
  std::string window;
  UINT message;
  bool posted;
  WPARAM wParam;
  LPARAM lParam;
  UINT code;             // notification or command code
  HWND from;             // WM_NOTIFY: the sender named in the header
  UINT_PTR idFrom;       // WM_NOTIFY: the identifier in the header
  NMTREEVIEWA treeView;  // WM_NOTIFY of a tree-view record: a copy of it
};

// Which messages a recorder takes for sent.
enum class SentCapture {
  // Those delivered by SendMessage (a WH_CALLWNDPROC hook), not one that a
  // caller hands to DispatchMessage itself (IsDialogMessage with a message
  // made by the test). Under Wine every message sent on the thread then costs
  // a call to the Wine server.
  kSendMessage,
  // Any message that reaches the window's procedure other than the one its
  // loop has just taken from the queue: the recorder subclasses the windows
  // it watches, at no other cost.
  kProcedure,
};

// One recorder at a time, on the thread that makes it; it sees that thread's
// windows.
class Recorder {
 public:
  // The messages recorded for a window watched without a list of its own.
  explicit Recorder(std::initializer_list<UINT> messages = {},
                    SentCapture capture = SentCapture::kSendMessage);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Records the window's messages under the name: the recorder's list, or
  // the window's own. Watching it again renames it and replaces the list.
  void Watch(HWND hWnd, const char* name);
  void Watch(HWND hWnd, const char* name, std::vector<UINT> messages);
  // The window answers this notification code (WM_NOTIFY) through the handler,
  // or with the result, without its own procedure seeing it.
  void Handle(HWND hWnd, UINT notifyCode, std::function<LRESULT(NMHDR*)> handler);
  void Answer(HWND hWnd, UINT notifyCode, LRESULT result);

  // Forgets what was recorded (the watches and answers stay).
  void Clear() { m_seen.clear(); }
  const std::vector<Seen>& seen() const { return m_seen; }
  // True once a message of that kind reached the named window.
  bool Saw(UINT message, const char* window) const;
  // The recorded WM_NOTIFY messages of one window with that code.
  std::vector<Seen> Notifications(const char* window, UINT notifyCode) const;
  ::testing::AssertionResult Matches(const std::vector<Expected>& expected) const;

 private:
  struct Window {
    WNDPROC original = nullptr;  // while the recorder subclasses the window
    bool recorded = false;       // watched, not only answering
    std::string name;
    bool ownList = false;
    std::vector<UINT> messages;
    std::map<UINT, std::function<LRESULT(NMHDR*)>> handlers;
  };
  // The window's entry; subclassed, the window is subclassed the first time.
  Window& Entry(HWND hWnd, bool subclassed);
  static LRESULT CALLBACK OnSent(int nCode, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK OnTaken(int nCode, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  // True (once) when the window receives the message its loop has just taken.
  bool IsTakenMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Record(HWND hWnd, UINT message, bool posted, WPARAM wParam, LPARAM lParam);

  std::vector<UINT> m_messages;
  SentCapture m_capture;
  std::map<HWND, Window> m_windows;
  std::vector<Seen> m_seen;
  HHOOK m_hSent = nullptr;
  HHOOK m_hTaken;
  MSG m_taken;  // the message last taken from the queue, until its window receives it
  bool m_pending = false;
};

}  // namespace msgseq
