// Message sequences of real windows: a recorder that hooks the thread's sent
// messages (WH_CALLWNDPROC) and the posted and input messages its loops take
// (WH_GETMESSAGE), and a comparison against a table of the expected sequence
// that prints both side by side on a mismatch.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/framework.h"

namespace msgseq {

enum Flags {
  kSent = 0x1,      // delivered by SendMessage
  kPosted = 0x2,    // posted, or input, and taken from the queue
  kWParam = 0x4,    // wParam must match
  kLParam = 0x8,    // lParam must match
  kOptional = 0x10  // may be missing
};

struct Expected {
  UINT message;
  int flags;
  const char* window;  // the name the window was watched under
  WPARAM wParam;
  LPARAM lParam;
};

struct Seen {
  UINT message;
  bool sent;
  std::string window;
  WPARAM wParam;
  LPARAM lParam;
};

// One recorder at a time, on the thread that makes it.
class Recorder {
 public:
  explicit Recorder(std::initializer_list<UINT> messages);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  void Watch(HWND hWnd, const char* name);
  void Clear() { m_seen.clear(); }
  const std::vector<Seen>& seen() const { return m_seen; }
  // True once a message of that kind reached the named window.
  bool Saw(UINT message, const char* window) const;
  ::testing::AssertionResult Matches(const std::vector<Expected>& expected) const;

 private:
  static LRESULT CALLBACK OnSent(int nCode, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK OnTaken(int nCode, WPARAM wParam, LPARAM lParam);
  void Record(HWND hWnd, UINT message, bool sent, WPARAM wParam, LPARAM lParam);

  std::set<UINT> m_messages;
  std::map<HWND, std::string> m_windows;
  std::vector<Seen> m_seen;
  HHOOK m_hSent;
  HHOOK m_hTaken;
};

}  // namespace msgseq
