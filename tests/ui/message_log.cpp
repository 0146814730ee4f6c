/*
 * Logs chosen messages that reach a control and, if given, its parent, then compares the log with
 * a table. A WH_GETMESSAGE hook on the constructing thread copies a message as it leaves the
 * queue. When Record later gets a message equal to that copy it logs it as posted, otherwise as
 * sent, and passes it to the original window procedure. The hook and the window procedures are
 * static and reach the object through g_log, so that pointer is set before they are installed and
 * cleared after they are removed.
 */
#include "message_log.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace uitest {

namespace {

MessageLog* g_log = nullptr;  // one log at a time

std::string Describe(UINT message, bool toParent, bool posted, WPARAM w, LPARAM l, UINT code) {
  char text[128];
  snprintf(text, sizeof text, "%s %s %s w=%lx l=%lx", toParent ? "parent" : "control", posted ? "posted" : "sent",
           MessageName(message).c_str(), static_cast<unsigned long>(w), static_cast<unsigned long>(l));
  std::string s = text;
  // Common-control codes are small negative numbers held in a UINT: NM_CLICK prints as -2 here,
  // not as 4294967294.
  if (message == WM_NOTIFY) s += " code=" + std::to_string(static_cast<int>(code));
  return s;
}

std::string Describe(const ExpectedMessage& e) {
  std::string s = Describe(e.message, e.flags & kToParent, e.flags & kPosted, e.wParam, e.lParam, e.code);
  if (!(e.flags & kWParam)) s += " (any w)";
  if (!(e.flags & kLParam)) s += " (any l)";
  if (e.flags & kOptional) s += " optional";
  return s;
}

std::string Describe(const SeenMessage& s) {
  return Describe(s.message, s.toParent, s.posted, s.wParam, s.lParam, s.code);
}

// Message, receiver and sent or posted must agree; the other fields count only when their flag is
// set. Flags of 0 thus fit a message sent to the control with whatever parameters.
bool Fits(const ExpectedMessage& e, const SeenMessage& s) {
  return e.message == s.message && ((e.flags & kToParent) != 0) == s.toParent &&
         ((e.flags & kPosted) != 0) == s.posted && (!(e.flags & kWParam) || e.wParam == s.wParam) &&
         (!(e.flags & kLParam) || e.lParam == s.lParam) && (!(e.flags & kCode) || e.code == s.code);
}

}  // namespace

std::string MessageName(UINT message) {
  static const struct {
    UINT message;
    const char* name;
  } names[] = {
      {WM_NOTIFY, "WM_NOTIFY"},       {WM_TIMER, "WM_TIMER"},         {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"},         {WM_CHAR, "WM_CHAR"},           {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"},
      {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_COMMAND, "WM_COMMAND"},     {WM_CTLCOLORDLG, "WM_CTLCOLORDLG"},
      {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"}, {WM_GETDLGCODE, "WM_GETDLGCODE"}, {BM_SETSTATE, "BM_SETSTATE"},
      {BM_SETSTYLE, "BM_SETSTYLE"},   {WM_QUIT, "WM_QUIT"},           {WM_ENTERIDLE, "WM_ENTERIDLE"},
      {WM_HELP, "WM_HELP"},           {0x036A, "WM_KICKIDLE"},        {0x0365, "WM_COMMANDHELP"},
  };
  for (const auto& n : names)
    if (n.message == message) return n.name;
  char hex[16];
  snprintf(hex, sizeof hex, "0x%04x", message);
  return hex;
}

MessageLog::MessageLog(HWND hControl, HWND hParent, std::set<UINT> messages)
    : m_hControl(hControl), m_hParent(hParent), m_messages(std::move(messages)), m_retrieved() {
  g_log = this;
  m_controlProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hControl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageLog::ControlProc)));
  m_parentProc = hParent ? reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
                               hParent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageLog::ParentProc)))
                         : nullptr;
  m_hook = ::SetWindowsHookExA(WH_GETMESSAGE, &MessageLog::GetMessageHook, nullptr, ::GetCurrentThreadId());
}

MessageLog::~MessageLog() {
  ::UnhookWindowsHookEx(m_hook);
  // A test may have destroyed the window already, and then there is no procedure to put back.
  if (::IsWindow(m_hControl))
    ::SetWindowLongPtrA(m_hControl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_controlProc));
  if (m_hParent && ::IsWindow(m_hParent))
    ::SetWindowLongPtrA(m_hParent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_parentProc));
  g_log = nullptr;
}

LRESULT CALLBACK MessageLog::GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
  // PM_NOREMOVE marks a mere peek. Such a message stays in the queue and will come through here
  // again when it is taken.
  if (code == HC_ACTION && wParam == PM_REMOVE && g_log) g_log->m_retrieved = *reinterpret_cast<MSG*>(lParam);
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MessageLog::ControlProc(HWND h, UINT m, WPARAM w, LPARAM l) { return g_log->Record(false, h, m, w, l); }
LRESULT CALLBACK MessageLog::ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) { return g_log->Record(true, h, m, w, l); }

LRESULT MessageLog::Record(bool toParent, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const MSG& r = m_retrieved;
  const bool posted = r.hwnd == hWnd && r.message == message && r.wParam == wParam && r.lParam == lParam;
  // One retrieval accounts for one delivery. Clearing the copy before the original procedure runs
  // makes an identical message sent from inside that procedure count as sent.
  if (posted) m_retrieved = MSG();
  if (m_messages.count(message)) {
    UINT code = message == WM_NOTIFY && lParam ? reinterpret_cast<NMHDR*>(lParam)->code : 0;
    m_seen.push_back({message, toParent, posted, wParam, lParam, code});
  }
  return ::CallWindowProcA(toParent ? m_parentProc : m_controlProc, hWnd, message, wParam, lParam);
}

::testing::AssertionResult MessageLog::Matches(const std::vector<ExpectedMessage>& expected) {
  std::vector<SeenMessage> seen;
  // The swap empties the log whatever the result.
  seen.swap(m_seen);
  size_t s = 0;
  bool ok = true;
  for (const ExpectedMessage& e : expected) {
    // An optional entry that does not fit is passed over without using up a message. With the
    // table A, B optional, C and the log A, C, s goes 1, 1, 2 and the match succeeds. There is no
    // backtracking, and messages left over after the last entry make the comparison fail.
    if (s < seen.size() && Fits(e, seen[s])) {
      ++s;
    } else if (!(e.flags & kOptional)) {
      ok = false;
      break;
    }
  }
  if (ok && s == seen.size()) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << "message sequences differ:\n";
  const size_t rows = std::max(expected.size(), seen.size());
  for (size_t i = 0; i < rows; ++i) {
    std::string left = i < expected.size() ? Describe(expected[i]) : "";
    std::string right = i < seen.size() ? Describe(seen[i]) : "";
    left.resize(std::max<size_t>(left.size(), 60), ' ');
    out << "  " << left << " | " << right << "\n";
  }
  return ::testing::AssertionFailure() << out.str();
}

}  // namespace uitest
