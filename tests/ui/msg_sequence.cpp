#include "msg_sequence.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace msgseq {

namespace {

Recorder* g_recorder = nullptr;

std::string Describe(UINT message, bool sent, const std::string& window, WPARAM wParam, LPARAM lParam) {
  std::ostringstream os;
  os << (sent ? "sent   " : "posted ") << std::setw(8) << std::left << window << " 0x" << std::hex << std::setw(4)
     << message << " w=" << wParam << " l=" << lParam;
  return os.str();
}

bool Same(const Expected& e, const Seen& s) {
  return e.message == s.message && ((e.flags & kSent) != 0) == s.sent && s.window == e.window &&
         (!(e.flags & kWParam) || e.wParam == s.wParam) && (!(e.flags & kLParam) || e.lParam == s.lParam);
}

}  // namespace

Recorder::Recorder(std::initializer_list<UINT> messages) : m_messages(messages) {
  g_recorder = this;
  m_hSent = ::SetWindowsHookExA(WH_CALLWNDPROC, &Recorder::OnSent, nullptr, ::GetCurrentThreadId());
  m_hTaken = ::SetWindowsHookExA(WH_GETMESSAGE, &Recorder::OnTaken, nullptr, ::GetCurrentThreadId());
}

Recorder::~Recorder() {
  ::UnhookWindowsHookEx(m_hSent);
  ::UnhookWindowsHookEx(m_hTaken);
  g_recorder = nullptr;
}

void Recorder::Watch(HWND hWnd, const char* name) { m_windows[hWnd] = name; }

void Recorder::Record(HWND hWnd, UINT message, bool sent, WPARAM wParam, LPARAM lParam) {
  auto w = m_windows.find(hWnd);
  if (w == m_windows.end() || !m_messages.count(message)) return;
  m_seen.push_back({message, sent, w->second, wParam, lParam});
}

LRESULT CALLBACK Recorder::OnSent(int nCode, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (nCode == HC_ACTION && g_recorder) g_recorder->Record(cwp->hwnd, cwp->message, true, cwp->wParam, cwp->lParam);
  return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

LRESULT CALLBACK Recorder::OnTaken(int nCode, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (nCode == HC_ACTION && wParam == PM_REMOVE && g_recorder)
    g_recorder->Record(msg->hwnd, msg->message, false, msg->wParam, msg->lParam);
  return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

bool Recorder::Saw(UINT message, const char* window) const {
  return std::any_of(m_seen.begin(), m_seen.end(),
                     [&](const Seen& s) { return s.message == message && s.window == window; });
}

::testing::AssertionResult Recorder::Matches(const std::vector<Expected>& expected) const {
  size_t e = 0, s = 0;
  bool ok = true;
  while (ok && e < expected.size()) {
    if (s < m_seen.size() && Same(expected[e], m_seen[s])) {
      ++e;
      ++s;
    } else if (expected[e].flags & kOptional) {
      ++e;
    } else {
      ok = false;
    }
  }
  if (ok && s == m_seen.size()) return ::testing::AssertionSuccess();
  std::ostringstream os;
  os << "message sequences differ\n" << std::left << std::setw(50) << "expected" << "seen\n";
  for (size_t i = 0; i < std::max(expected.size(), m_seen.size()); ++i) {
    std::string left, right;
    if (i < expected.size()) {
      const Expected& x = expected[i];
      left = Describe(x.message, (x.flags & kSent) != 0, x.window, x.wParam, x.lParam) +
             ((x.flags & kOptional) ? " (optional)" : "");
    }
    if (i < m_seen.size()) right = Describe(m_seen[i].message, m_seen[i].sent, m_seen[i].window, m_seen[i].wParam, m_seen[i].lParam);
    os << std::setw(50) << left << right << "\n";
  }
  return ::testing::AssertionFailure() << os.str();
}

}  // namespace msgseq
