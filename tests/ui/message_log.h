// Records the messages that windows receive, by subclassing them, and compares
// them with a table of expected messages. Each entry names the message, the
// window it went to (the control or its parent), whether it was sent or
// posted, which of wParam, lParam and the WM_NOTIFY code must match, and
// whether it may be missing. A mismatch prints both sequences side by side.
#pragma once
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <windows.h>

namespace uitest {

// Flags of an expected message.
enum : unsigned {
  kToControl = 0x00,
  kToParent = 0x01,
  kSent = 0x00,
  kPosted = 0x02,
  kWParam = 0x04,  // wParam must match
  kLParam = 0x08,  // lParam must match
  kCode = 0x10,    // the WM_NOTIFY code must match
  kOptional = 0x20,
};

struct ExpectedMessage {
  UINT message;
  unsigned flags;
  WPARAM wParam;
  LPARAM lParam;
  UINT code;
};

struct SeenMessage {
  UINT message;
  bool toParent;
  bool posted;
  WPARAM wParam;
  LPARAM lParam;
  UINT code;  // the WM_NOTIFY code, else 0
};

class MessageLog {
 public:
  // Records the messages of this set that reach the two windows.
  MessageLog(HWND hControl, HWND hParent, std::set<UINT> messages);
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  void Clear() { m_seen.clear(); }
  const std::vector<SeenMessage>& Seen() const { return m_seen; }
  // Compares what was seen with the table; clears the log.
  ::testing::AssertionResult Matches(const std::vector<ExpectedMessage>& expected);

 private:
  static LRESULT CALLBACK ControlProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK ParentProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK GetMessageHook(int, WPARAM, LPARAM);
  LRESULT Record(bool toParent, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hControl, m_hParent;
  WNDPROC m_controlProc, m_parentProc;
  HHOOK m_hook;
  std::set<UINT> m_messages;
  std::vector<SeenMessage> m_seen;
  MSG m_retrieved;  // the last posted message taken from the queue, until it is dispatched
};

std::string MessageName(UINT message);

}  // namespace uitest
