/*
 * Records the messages that watched windows receive, in order, and compares them with an expected
 * sequence. Posted messages come from a WH_GETMESSAGE hook; sent ones come from a WH_CALLWNDPROC
 * hook or from a replaced window procedure, depending on the capture mode. Both paths end in
 * Record, which filters by window and message and appends to the list that Saw, Notifications and
 * Matches read. The replaced procedure can also answer a WM_NOTIFY in place of the window. The
 * static callbacks find their recorder through one global pointer, so only one Recorder may exist
 * at a time.
 */
#include "msg_sequence.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "controls/treecombo.h"
#include "framework/framework.h"

namespace msgseq {

namespace {

Recorder* g_recorder = nullptr;

// Null for a code not listed; Describe then prints the number.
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
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_CONTEXTMENU: return "WM_CONTEXTMENU";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_CANCELMODE: return "WM_CANCELMODE";
    case WM_CAPTURECHANGED: return "WM_CAPTURECHANGED";
    case WM_TIMER: return "WM_TIMER";
    case WM_ENTERIDLE: return "WM_ENTERIDLE";
    case WM_HELP: return "WM_HELP";
    case WM_COMMANDHELP: return "WM_COMMANDHELP";
    case BM_SETSTATE: return "BM_SETSTATE";
    case DBECM_SHOWDROPDOWN: return "DBECM_SHOWDROPDOWN";
    case DBECM_SELECTSTRING: return "DBECM_SELECTSTRING";
    case TVM_SELECTITEM: return "TVM_SELECTITEM";
    case TVM_EXPAND: return "TVM_EXPAND";
    default: return nullptr;
  }
}

// For WM_COMMAND the code is the high word of wParam: 0x03000065 gives 0x0300. A WM_NOTIFY without
// a record gives 0, like messages that carry no code.
UINT CodeOf(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam) return reinterpret_cast<const NMHDR*>(lParam)->code;
  if (message == WM_COMMAND) return HIWORD(wParam);
  return 0;
}

// Tells which notifications carry an NMTREEVIEW. Others, such as TVN_KEYDOWN, point to a different
// and smaller structure, so copying them as one would read past its end.
bool IsTreeViewRecord(UINT code) {
  switch (code) {
    case TVN_SELCHANGINGA: case TVN_SELCHANGEDA: case TVN_ITEMEXPANDINGA: case TVN_ITEMEXPANDEDA:
    case TVN_BEGINDRAGA: case TVN_BEGINRDRAGA: case TVN_DELETEITEMA:
      return true;
    default:
      return false;
  }
}

// Window and message must match in every case; the rest is compared only where a flag asks for it.
// With neither kSent nor kPosted, both ways of arrival fit.
bool Fits(const Expected& e, const Seen& s) {
  if (s.window != e.window || s.message != e.message) return false;
  if ((e.flags & kSent) && s.posted) return false;
  if ((e.flags & kPosted) && !s.posted) return false;
  if ((e.flags & kWParam) && s.wParam != e.wParam) return false;
  if ((e.flags & kLParam) && s.lParam != e.lParam) return false;
  if ((e.flags & kCode) && s.code != e.code) return false;
  return true;
}

// The message's name; for WM_NOTIFY and WM_COMMAND its code too.
std::string Describe(UINT message, UINT code) {
  char buffer[64];
  const char* name = MessageName(message);
  if (name)
    std::snprintf(buffer, sizeof buffer, "%s", name);
  else
    std::snprintf(buffer, sizeof buffer, "msg 0x%04X", message);
  std::string text = buffer;
  // Common control codes are negative numbers held in a UINT, so an unnamed one is printed as an
  // int: NM_DBLCLK shows as -3, not 4294967293.
  const char* notify = message == WM_NOTIFY ? NotifyName(code) : nullptr;
  if (notify)
    text += std::string(" ") + notify;
  else if (message == WM_NOTIFY || message == WM_COMMAND)
    text += " code " + std::to_string(static_cast<int>(code));
  return text;
}

std::string Line(const std::string& window, const char* how, UINT message, UINT code, WPARAM wParam, LPARAM lParam) {
  // The casts to unsigned long keep the low 32 bits on Windows, so at most eight hex digits are
  // printed for each value and the text fits.
  char params[48];
  if (message == WM_NOTIFY)  // lParam is the sender's record
    std::snprintf(params, sizeof params, " w=0x%lX", static_cast<unsigned long>(wParam));
  else
    std::snprintf(params, sizeof params, " w=0x%lX l=0x%lX", static_cast<unsigned long>(wParam),
                  static_cast<unsigned long>(lParam));
  return window + " " + how + " " + Describe(message, code) + params;
}

}  // namespace

Recorder::Recorder(std::initializer_list<UINT> messages, SentCapture capture)
    : m_messages(messages), m_capture(capture), m_taken() {
  // Set before the hooks are installed, since their callbacks look for the recorder here.
  g_recorder = this;
  // In the other mode WindowProc records the sent messages. Using both would list them twice.
  if (m_capture == SentCapture::kSendMessage)
    m_hSent = ::SetWindowsHookExA(WH_CALLWNDPROC, &Recorder::OnSent, nullptr, ::GetCurrentThreadId());
  m_hTaken = ::SetWindowsHookExA(WH_GETMESSAGE, &Recorder::OnTaken, nullptr, ::GetCurrentThreadId());
}

Recorder::~Recorder() {
  if (m_hSent) ::UnhookWindowsHookEx(m_hSent);
  ::UnhookWindowsHookEx(m_hTaken);
  // Windows known only through the hooks have no saved procedure and need no restoring.
  for (auto& entry : m_windows)
    if (entry.second.original && ::IsWindow(entry.first))
      ::SetWindowLongPtrA(entry.first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(entry.second.original));
  // Cleared last, because WindowProc uses the pointer unchecked and must be off the windows first.
  g_recorder = nullptr;
}

Recorder::Window& Recorder::Entry(HWND hWnd, bool subclassed) {
  Window& window = m_windows[hWnd];
  // Replaced only once: a second time would save WindowProc as its own original, and forwarding a
  // message would never end.
  if (subclassed && !window.original)
    window.original = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Recorder::WindowProc)));
  return window;
}

// Watching a window again renames it and returns it to the common message list, but keeps its
// handlers.
void Recorder::Watch(HWND hWnd, const char* name) {
  Window& window = Entry(hWnd, m_capture == SentCapture::kProcedure);
  window.recorded = true;
  window.name = name;
  window.ownList = false;
  window.messages.clear();
}

void Recorder::Watch(HWND hWnd, const char* name, std::vector<UINT> messages) {
  Watch(hWnd, name);
  Window& window = m_windows[hWnd];
  // The flag tells an empty list of its own, which records nothing, from having none, which uses
  // the common list.
  window.ownList = true;
  window.messages = std::move(messages);
}

void Recorder::Handle(HWND hWnd, UINT notifyCode, std::function<LRESULT(NMHDR*)> handler) {
  // The procedure is replaced in either capture mode, because a WH_CALLWNDPROC hook cannot change
  // a message's result.
  Entry(hWnd, true).handlers[notifyCode] = std::move(handler);
}

void Recorder::Answer(HWND hWnd, UINT notifyCode, LRESULT result) {
  Handle(hWnd, notifyCode, [result](NMHDR*) { return result; });
}

void Recorder::Record(HWND hWnd, UINT message, bool posted, WPARAM wParam, LPARAM lParam) {
  auto w = m_windows.find(hWnd);
  if (w == m_windows.end() || !w->second.recorded) return;
  const std::vector<UINT>& messages = w->second.ownList ? w->second.messages : m_messages;
  if (std::find(messages.begin(), messages.end(), message) == messages.end()) return;
  Seen s = {w->second.name, message, posted, wParam, lParam, CodeOf(message, wParam, lParam), nullptr, 0, {}};
  // The sender's record need not outlast the message, so what later checks need is copied now.
  if (message == WM_NOTIFY && lParam) {
    const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    s.from = pHdr->hwndFrom;
    s.idFrom = pHdr->idFrom;
    if (IsTreeViewRecord(pHdr->code)) s.treeView = *reinterpret_cast<const NMTREEVIEWA*>(lParam);
  }
  m_seen.push_back(s);
}

// Recognises the message the queue hook has just recorded when it reaches the window procedure.
// The mark is used up by the first match, so an identical message sent afterwards is recorded as
// sent.
bool Recorder::IsTakenMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_pending || m_taken.hwnd != hWnd || m_taken.message != message || m_taken.wParam != wParam ||
      m_taken.lParam != lParam)
    return false;
  m_pending = false;
  return true;
}

LRESULT CALLBACK Recorder::OnSent(int nCode, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (nCode == HC_ACTION && g_recorder) g_recorder->Record(cwp->hwnd, cwp->message, false, cwp->wParam, cwp->lParam);
  return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

LRESULT CALLBACK Recorder::OnTaken(int nCode, WPARAM wParam, LPARAM lParam) {
  // A message peeked at with PM_NOREMOVE stays in the queue and passes here again, so only its
  // removal counts.
  if (nCode == HC_ACTION && wParam == PM_REMOVE && g_recorder) {
    const MSG& msg = *reinterpret_cast<const MSG*>(lParam);
    g_recorder->Record(msg.hwnd, msg.message, true, msg.wParam, msg.lParam);
    g_recorder->m_taken = msg;
    g_recorder->m_pending = true;
  }
  return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

LRESULT CALLBACK Recorder::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto found = g_recorder->m_windows.find(hWnd);
  if (found == g_recorder->m_windows.end()) return ::DefWindowProcA(hWnd, message, wParam, lParam);
  const Window& window = found->second;
  // Copied because the entry is erased on WM_NCDESTROY, while the procedure is still needed for
  // the final call.
  const WNDPROC original = window.original;
  // A message taken from the queue was recorded then.
  const bool taken = g_recorder->IsTakenMessage(hWnd, message, wParam, lParam);
  if (!taken && g_recorder->m_capture == SentCapture::kProcedure)
    g_recorder->Record(hWnd, message, false, wParam, lParam);
  if (message == WM_NOTIFY && lParam) {
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    auto handler = window.handlers.find(pHdr->code);
    // The handler's result goes straight back to the sender; the window's own procedure does not
    // see the notification.
    if (handler != window.handlers.end()) return handler->second(pHdr);
  }
  // The last message a window gets. Its entry is dropped because the system may give the same
  // handle to a new window.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    g_recorder->m_windows.erase(found);
  }
  return ::CallWindowProcA(original, hWnd, message, wParam, lParam);
}

bool Recorder::Saw(UINT message, const char* window) const {
  return std::any_of(m_seen.begin(), m_seen.end(),
                     [&](const Seen& s) { return s.message == message && s.window == window; });
}

std::vector<Seen> Recorder::Notifications(const char* window, UINT notifyCode) const {
  std::vector<Seen> found;
  for (const Seen& s : m_seen)
    if (s.window == window && s.message == WM_NOTIFY && s.code == notifyCode) found.push_back(s);
  return found;
}

::testing::AssertionResult Recorder::Matches(const std::vector<Expected>& expected) const {
  // Walks both lists once without going back. An optional entry that fits takes the message: an
  // optional A followed by a required A fails against a single A.
  size_t e = 0, s = 0;
  bool ok = true;
  while (ok && (e < expected.size() || s < m_seen.size())) {
    if (e < expected.size() && s < m_seen.size() && Fits(expected[e], m_seen[s])) {
      ++e, ++s;
    } else if (e < expected.size() && (expected[e].flags & kOptional)) {
      ++e;
    } else {
      // Both indexes stay at the first difference for the report. A message left over after the
      // expected list ends is a difference too.
      ok = false;
    }
  }
  if (ok) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << "message sequences differ (first difference at expected " << e << ", seen " << s << ")\n";
  char row[200];
  std::snprintf(row, sizeof row, "   %-60s | %s\n", "expected", "seen");
  out << row;
  for (size_t i = 0; i < std::max(expected.size(), m_seen.size()); ++i) {
    std::string left, right;
    if (i < expected.size()) {
      const Expected& x = expected[i];
      const char* how = (x.flags & kSent) ? "sent" : (x.flags & kPosted) ? "posted" : "sent/posted";
      // Parameters are printed even where the flags leave them uncompared, so differing values in
      // a row need not be the cause.
      left = Line(x.window, how, x.message, x.code, x.wParam, x.lParam) + ((x.flags & kOptional) ? " (optional)" : "");
    }
    if (i < m_seen.size()) {
      const Seen& r = m_seen[i];
      right = Line(r.window, r.posted ? "posted" : "sent", r.message, r.code, r.wParam, r.lParam);
    }
    // Marks the rows where either walk stopped. After a skipped optional entry these can be two
    // rows, such as expected 3 and seen 2.
    std::snprintf(row, sizeof row, "%s %-60s | %s\n", i == e || i == s ? ">" : " ", left.c_str(), right.c_str());
    out << row;
  }
  return ::testing::AssertionFailure() << out.str();
}

}  // namespace msgseq
