/*
 * Puts its own window procedure in front of the watched windows and lists the messages that arrive
 * there. A thread hook notes the message last taken from the queue; when the window procedure then
 * receives the same one, it counts as posted, otherwise as sent. Recording comes before a handler
 * or the former procedure runs, so messages caused by the handling follow in the list. Both
 * callbacks are static and reach the log through one global pointer, so one log at a time is
 * expected.
 */
#include "message_log.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "controls/treecombo.h"

namespace msglog {

namespace {

MessageLog* g_log = nullptr;

const char* NotifyName(UINT code) {
  switch (code) {
    case TVN_SELCHANGINGA: return "TVN_SELCHANGING";
    case TVN_SELCHANGEDA: return "TVN_SELCHANGED";
    case TVN_GETDISPINFOA: return "TVN_GETDISPINFO";
    case TVN_SETDISPINFOA: return "TVN_SETDISPINFO";
    case TVN_ITEMEXPANDINGA: return "TVN_ITEMEXPANDING";
    case TVN_ITEMEXPANDEDA: return "TVN_ITEMEXPANDED";
    case TVN_BEGINDRAGA: return "TVN_BEGINDRAG";
    case TVN_BEGINRDRAGA: return "TVN_BEGINRDRAG";
    case TVN_DELETEITEMA: return "TVN_DELETEITEM";
    case TVN_BEGINLABELEDITA: return "TVN_BEGINLABELEDIT";
    case TVN_ENDLABELEDITA: return "TVN_ENDLABELEDIT";
    case TVN_KEYDOWN: return "TVN_KEYDOWN";
    case NM_CLICK: return "NM_CLICK";
    case NM_SETFOCUS: return "NM_SETFOCUS";
    case NM_KILLFOCUS: return "NM_KILLFOCUS";
    default: return nullptr;
  }
}

const char* MessageName(UINT message) {
  switch (message) {
    case WM_NOTIFY: return "WM_NOTIFY";
    case WM_COMMAND: return "WM_COMMAND";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_CANCELMODE: return "WM_CANCELMODE";
    case WM_CAPTURECHANGED: return "WM_CAPTURECHANGED";
    case DBECM_SHOWDROPDOWN: return "DBECM_SHOWDROPDOWN";
    case DBECM_SELECTSTRING: return "DBECM_SELECTSTRING";
    case TVM_SELECTITEM: return "TVM_SELECTITEM";
    case TVM_EXPAND: return "TVM_EXPAND";
    default: return nullptr;
  }
}

// For WM_COMMAND the code is the high word of wParam: 0x00010037 gives 1. Zero is also the result
// for a WM_NOTIFY without a header.
UINT CodeOf(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam) return reinterpret_cast<const NMHDR*>(lParam)->code;
  if (message == WM_COMMAND) return HIWORD(wParam);
  return 0;
}

// True for codes whose lParam points to a full NMTREEVIEWA. TVN_GETDISPINFO or NM_CLICK come with
// another record, and copying that as NMTREEVIEWA would read the wrong layout.
bool IsTreeViewRecord(UINT code) {
  switch (code) {
    case TVN_SELCHANGINGA: case TVN_SELCHANGEDA: case TVN_ITEMEXPANDINGA: case TVN_ITEMEXPANDEDA:
    case TVN_BEGINDRAGA: case TVN_BEGINRDRAGA: case TVN_DELETEITEMA:
      return true;
    default:
      return false;
  }
}

// Window and message must agree in every case; the rest counts only when its flag is set. With
// neither sent nor posted the origin is left open.
bool Fits(const Expected& e, const Recorded& r) {
  if (r.window != e.window || r.message != e.message) return false;
  if ((e.flags & sent) && r.posted) return false;
  if ((e.flags & posted) && !r.posted) return false;
  if ((e.flags & wparam) && r.wParam != e.wParam) return false;
  if ((e.flags & lparam) && r.lParam != e.lParam) return false;
  if ((e.flags & code) && r.code != e.code) return false;
  return true;
}

std::string Line(const std::string& window, UINT message, UINT code, WPARAM wParam, LPARAM lParam, bool posted) {
  char params[32] = "";
  if (message != WM_NOTIFY) std::snprintf(params, sizeof params, " l=0x%lX", static_cast<unsigned long>(lParam));
  return window + " " + (posted ? "posted " : "sent ") + Describe(message, code, wParam) + params;
}

}  // namespace

std::string Describe(UINT message, UINT code, WPARAM wParam) {
  char buffer[96];
  const char* name = MessageName(message);
  if (name)
    std::snprintf(buffer, sizeof buffer, "%s", name);
  else
    std::snprintf(buffer, sizeof buffer, "msg 0x%04X", message);
  std::string text = buffer;
  if (message == WM_NOTIFY) {
    const char* notify = NotifyName(code);
    // An unlisted code is printed signed, since notification codes count down from zero: NM_DBLCLK
    // appears as "code -3".
    if (notify)
      std::snprintf(buffer, sizeof buffer, " %s", notify);
    else
      std::snprintf(buffer, sizeof buffer, " code %d", static_cast<int>(code));
    text += buffer;
  } else if (message == WM_COMMAND) {
    std::snprintf(buffer, sizeof buffer, " code %u", code);
    text += buffer;
  } else {
    std::snprintf(buffer, sizeof buffer, " w=0x%X", static_cast<unsigned>(wParam));
    text += buffer;
  }
  return text;
}

MessageLog::MessageLog() : m_hook(nullptr), m_retrieved(), m_pending(false) {
  g_log = this;
  m_hook = ::SetWindowsHookExA(WH_GETMESSAGE, &MessageLog::GetMessageHook, nullptr, ::GetCurrentThreadId());
}

MessageLog::~MessageLog() {
  // The procedures go back before g_log is cleared, because Subclass uses that pointer without a
  // null test.
  for (auto& entry : m_watched)
    if (::IsWindow(entry.first))
      ::SetWindowLongPtrA(entry.first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(entry.second.original));
  if (m_hook) ::UnhookWindowsHookEx(m_hook);
  g_log = nullptr;
}

void MessageLog::Watch(HWND hWnd, const char* name, std::vector<UINT> messages) {
  auto found = m_watched.find(hWnd);
  // A second call replaces only the name and the list; handlers stay. Subclassing again would
  // store Subclass as the original, and forwarding would then call itself without end.
  if (found != m_watched.end()) {
    found->second.name = name;
    found->second.messages = std::move(messages);
    return;
  }
  Watched watched{name, nullptr, std::move(messages), {}};
  watched.original = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageLog::Subclass)));
  m_watched[hWnd] = std::move(watched);
}

// Needs a window already given to Watch, which installs the procedure that looks handlers up. A
// later handler for the same code replaces the earlier one.
void MessageLog::Handle(HWND hWnd, UINT notifyCode, std::function<LRESULT(NMHDR*)> handler) {
  m_watched[hWnd].handlers[notifyCode] = std::move(handler);
}

void MessageLog::Answer(HWND hWnd, UINT notifyCode, LRESULT result) {
  Handle(hWnd, notifyCode, [result](NMHDR*) { return result; });
}

std::vector<Recorded> MessageLog::Notifications(const char* window, UINT notifyCode) const {
  std::vector<Recorded> found;
  for (const Recorded& r : m_recorded)
    if (r.window == window && r.message == WM_NOTIFY && r.code == notifyCode) found.push_back(r);
  return found;
}

// The first delivery with the same window, message and parameters uses up the mark, so an
// identical message sent afterwards counts as sent. A different message leaves the mark alone, as
// it may be sent before the retrieved one is dispatched.
bool MessageLog::TakePosted(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_pending || m_retrieved.hwnd != hWnd || m_retrieved.message != message || m_retrieved.wParam != wParam ||
      m_retrieved.lParam != lParam)
    return false;
  m_pending = false;
  return true;
}

void MessageLog::Record(HWND hWnd, const Watched& watched, UINT message, WPARAM wParam, LPARAM lParam) {
  // Asked before the filter, so that a message that isn't listed uses up its mark too.
  const bool posted = TakePosted(hWnd, message, wParam, lParam);
  if (std::find(watched.messages.begin(), watched.messages.end(), message) == watched.messages.end()) return;
  Recorded r = {watched.name, message, posted, wParam, lParam, CodeOf(message, wParam, lParam), nullptr, 0, {}};
  if (message == WM_NOTIFY && lParam) {
    const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    r.from = pHdr->hwndFrom;
    r.idFrom = pHdr->idFrom;
    if (IsTreeViewRecord(pHdr->code)) r.treeView = *reinterpret_cast<const NMTREEVIEWA*>(lParam);
  }
  m_recorded.push_back(r);
}

LRESULT CALLBACK MessageLog::Subclass(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto found = g_log->m_watched.find(hWnd);
  if (found == g_log->m_watched.end()) return ::DefWindowProcA(hWnd, message, wParam, lParam);
  const Watched& watched = found->second;
  // Copied because for WM_NCDESTROY the entry is already erased when the final call needs it.
  const WNDPROC original = watched.original;
  g_log->Record(hWnd, watched, message, wParam, lParam);
  if (message == WM_NOTIFY && lParam) {
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    auto handler = watched.handlers.find(pHdr->code);
    if (handler != watched.handlers.end()) return handler->second(pHdr);
  }
  // This is the last message a window gets. Dropping the entry lets a new window with the same
  // handle value be subclassed afresh.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    g_log->m_watched.erase(found);
  }
  return ::CallWindowProcA(original, hWnd, message, wParam, lParam);
}

LRESULT CALLBACK MessageLog::GetMessageHook(int nCode, WPARAM wParam, LPARAM lParam) {
  // PM_REMOVE leaves out messages that were only peeked at and are still in the queue.
  if (nCode == HC_ACTION && wParam == PM_REMOVE && g_log) {
    g_log->m_retrieved = *reinterpret_cast<const MSG*>(lParam);
    g_log->m_pending = true;
  }
  return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

::testing::AssertionResult MessageLog::Matches(const std::vector<Expected>& expected) const {
  // Both indexes stand at the next unmatched entry. With expected A, optional B, C and recorded A,
  // C, the A pair matches, B is skipped because it does not fit C, then C matches. An optional
  // entry that fits takes the message at once, with no going back. Messages left over after the
  // table ends are a mismatch.
  size_t e = 0, a = 0;
  bool ok = true;
  while (ok && (e < expected.size() || a < m_recorded.size())) {
    if (e < expected.size() && a < m_recorded.size() && Fits(expected[e], m_recorded[a])) {
      ++e, ++a;
    } else if (e < expected.size() && (expected[e].flags & optional)) {
      ++e;
    } else {
      ok = false;
    }
  }
  if (ok) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << "message sequences differ (first difference at expected " << e << ", recorded " << a << ")\n";
  char row[160];
  std::snprintf(row, sizeof row, "   %-52s | %s\n", "expected", "recorded");
  out << row;
  for (size_t i = 0; i < std::max(expected.size(), m_recorded.size()); ++i) {
    std::string left, right;
    if (i < expected.size()) {
      const Expected& x = expected[i];
      left = Line(x.window, x.message, x.code, x.wParam, x.lParam, (x.flags & posted) != 0) + ((x.flags & optional) ? " (optional)" : "");
    }
    if (i < m_recorded.size()) {
      const Recorded& r = m_recorded[i];
      right = Line(r.window, r.message, r.code, r.wParam, r.lParam, r.posted);
    }
    // Rows pair entries by index, not by match, so with e at 3 and a at 2 both rows 2 and 3 are
    // marked.
    std::snprintf(row, sizeof row, "%s %-52s | %s\n", i == e || i == a ? ">" : " ", left.c_str(), right.c_str());
    out << row;
  }
  return ::testing::AssertionFailure() << out.str();
}

}  // namespace msglog
