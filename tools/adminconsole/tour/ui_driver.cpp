/*
 * Finds a thread's windows by enumerating them, reads their controls through window messages, and
 * acts on them with injected mouse and keyboard input. The messages that fill a buffer pass plain
 * pointers, so the driver must live in the same process as the windows. Clicks bring the target's
 * root window forward, convert the point to screen coordinates and end in Settle. Key and Type do
 * neither: their input goes to whatever has the focus, usually after an earlier click. Input
 * methods report no result, so callers see the effect through WaitUntil and the reading methods.
 */
#include "tour/ui_driver.h"

#include <windows.h>

#include <commctrl.h>

namespace tour {

namespace {

const DWORD kStepMs = 25;
const DWORD kInputPauseMs = 60;
// Added after the pop-up has been found, since a visible menu may not take keys yet.
const DWORD kMenuOpenMs = 250;

// Absolute mouse input runs from 0 to 65535 across the primary screen, whatever its resolution. On
// a screen 1920 wide, cx is 1919 and x = 960 becomes 960 * 65535 / 1919 = 32784.
void SendMouse(POINT screen, DWORD down, DWORD up, int clicks) {
  const int cx = GetSystemMetrics(SM_CXSCREEN) - 1, cy = GetSystemMetrics(SM_CYSCREEN) - 1;
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dx = static_cast<LONG>(screen.x * 65535 / cx);
  move.mi.dy = static_cast<LONG>(screen.y * 65535 / cy);
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &move, sizeof move);
  Sleep(kInputPauseMs / 2);
  for (int i = 0; i < clicks; ++i) {
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = down;
    press[1].mi.dwFlags = up;
    // Press and release go in one call, so no other input can come between them. With clicks = 2
    // the presses are about 30 ms apart, close enough to count as a double click under the usual
    // system setting.
    SendInput(2, press, sizeof press[0]);
    Sleep(kInputPauseMs / 2);
  }
}

// Carries the criteria into the enumeration callback and the match out of it. A non-null className
// decides the match alone; otherwise the caption must be equal.
struct Search {
  DWORD thread;
  std::string caption;
  const char* className;
  HWND found;
};

BOOL CALLBACK FindWindowOfThread(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (!IsWindowVisible(window)) return TRUE;
  if (search->className) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpA(name, search->className) != 0) return TRUE;
  } else if (UiDriver::Text(window) != search->caption) {
    return TRUE;
  }
  search->found = window;
  // FALSE ends the enumeration, so the first match is kept; TRUE above means go on looking.
  return FALSE;
}

}  // namespace

// The condition is tested before the clock, so it runs at least once even with a timeout of 0. It
// runs on the caller's thread, possibly many times, and must bear repetition.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() > deadline) return false;
    Sleep(kStepMs);
  }
}

HWND UiDriver::FindTopLevel(const std::string& caption) const {
  Search search{thread_, caption, nullptr, nullptr};
  EnumThreadWindows(thread_, FindWindowOfThread, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND UiDriver::FindTopLevelOfClass(const char* className) const {
  Search search{thread_, "", className, nullptr};
  EnumThreadWindows(thread_, FindWindowOfThread, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND UiDriver::WaitForTopLevel(const std::string& caption, DWORD timeoutMs) const {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindTopLevel(caption)) != nullptr; }, timeoutMs);
  // Settling here means that callers get a window that has had the chance to paint, ready for a
  // screenshot or a click.
  if (found) Settle(found);
  return found;
}

// A window that is only hidden counts as gone too.
bool UiDriver::WaitGone(HWND window, DWORD timeoutMs) const {
  return WaitUntil([window] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs);
}

// The timeout keeps a busy console thread from blocking the caller for good. The text is cut at
// 2047 characters.
std::string UiDriver::Text(HWND window) {
  char text[2048] = {};
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, nullptr);
  return text;
}

int UiDriver::ListRows(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

std::string UiDriver::ListCell(HWND list, int row, int column) {
  // Starts zeroed, so a message that writes nothing yields an empty string. Longer cells are cut
  // at 511 characters.
  char text[512] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

std::vector<std::string> UiDriver::ListColumn(HWND list, int column) {
  std::vector<std::string> cells;
  // The row count is asked for again on each pass because the console's thread may change the list
  // in between; the result is therefore no snapshot, and callers that need a certain content wait
  // for it.
  for (int row = 0; row < ListRows(list); ++row) cells.push_back(ListCell(list, row, column));
  return cells;
}

int UiDriver::FindListRow(HWND list, const std::string& text) {
  for (int row = 0; row < ListRows(list); ++row)
    if (ListCell(list, row, 0) == text) return row;
  return -1;
}

std::vector<std::string> UiDriver::ListBoxEntries(HWND listBox) {
  std::vector<std::string> entries;
  const int count = static_cast<int>(SendMessageA(listBox, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    SendMessageA(listBox, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    entries.push_back(text);
  }
  return entries;
}

void UiDriver::Settle(HWND window) const {
  // A message sent to the window returns once its thread has taken it from
  // its queue; the repaint then draws whatever is invalid, children included.
  DWORD_PTR result = 0;
  SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
  Sleep(kInputPauseMs);
}

void UiDriver::BringToFront(HWND window) const {
  HWND top = GetAncestor(window, GA_ROOT);
  if (GetForegroundWindow() != top) {
    SetForegroundWindow(top);
    // The switch to the foreground may take effect later than the call, and input sent too early
    // would reach another window. After 2 seconds the caller goes on regardless.
    WaitUntil([top] { return GetForegroundWindow() == top; }, 2000);
  }
}

void UiDriver::Click(HWND window, POINT clientPoint, bool right) const {
  BringToFront(window);
  ClientToScreen(window, &clientPoint);
  SendMouse(clientPoint, right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN,
            right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, 1);
  Settle(GetAncestor(window, GA_ROOT));
}

void UiDriver::ClickCenter(HWND window, bool right) const {
  RECT client;
  GetClientRect(window, &client);
  // A client rectangle starts at 0,0, so half of right and bottom is the centre.
  Click(window, {client.right / 2, client.bottom / 2}, right);
}

void UiDriver::ClickListRow(HWND list, int row, bool doubleClick) const {
  RECT item{};
  // LVM_GETITEMRECT reads the wanted part of the row from left before it overwrites the rectangle.
  // The row is scrolled into view first, as its rectangle would otherwise lie outside the visible
  // list. A label at left 4, top 34, bottom 51 is clicked at (10, 42).
  item.left = LVIR_LABEL;
  SendMessageA(list, LVM_ENSUREVISIBLE, row, FALSE);
  SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&item));
  POINT at = {item.left + 6, (item.top + item.bottom) / 2};
  if (!doubleClick) {
    Click(list, at);
    return;
  }
  // Click sends a single press, so the double click repeats its steps around one SendMouse call
  // with two.
  BringToFront(list);
  ClientToScreen(list, &at);
  SendMouse(at, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 2);
  Settle(GetAncestor(list, GA_ROOT));
}

// Nothing is scrolled here, so the entry must already be in view.
void UiDriver::ClickListBoxEntry(HWND listBox, int index) const {
  RECT item{};
  SendMessageA(listBox, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
  Click(listBox, {item.left + 6, (item.top + item.bottom) / 2});
}

void UiDriver::Type(const std::string& text) const {
  for (char c : text) {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    // Unicode input doesn't depend on the keyboard layout. The cast through unsigned char stops
    // sign extension: byte 0xE9 is sent as 0x00E9, not 0xFFE9.
    keys[0].ki.wScan = keys[1].ki.wScan = static_cast<WORD>(static_cast<unsigned char>(c));
    keys[0].ki.dwFlags = KEYEVENTF_UNICODE;
    keys[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof keys[0]);
    Sleep(5);
  }
  Sleep(kInputPauseMs);
}

// The click gives the field the focus, End and Shift+Home select its line, and the first typed
// character replaces the selection. With an empty text nothing is typed and the old text stays,
// selected.
void UiDriver::ReplaceText(HWND field, const std::string& text) const {
  ClickCenter(field);
  Key(VK_END);
  Key(VK_HOME, false, false, true);
  Type(text);
}

// The mnemonics are used as virtual-key codes, which match characters only for capital letters and
// digits: 'F' is the F key, while 'f' would be 6 on the number pad.
void UiDriver::MenuCommand(HWND frame, char menu, char item, const std::function<void()>& beforeItem) const {
  BringToFront(frame);
  Key(static_cast<WORD>(menu), true);
  // The item's key only once the menu is open and its loop takes keys (Wine's
  // menu loop passes over a key that comes while it opens the pop-up).
  WaitUntil([this] { return FindTopLevelOfClass("#32768") != nullptr; }, 5000);
  Sleep(kMenuOpenMs);
  if (beforeItem) beforeItem();
  Key(static_cast<WORD>(item));
  Settle(frame);
}

// Modifiers go down before the key and come up after it in reverse order, all in one SendInput
// call so that nothing gets in between. Alt+F is four entries: Alt down, F down, F up, Alt up.
void UiDriver::Key(WORD key, bool alt, bool ctrl, bool shift) const {
  std::vector<INPUT> keys;
  auto add = [&keys](WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    keys.push_back(input);
  };
  if (ctrl) add(VK_CONTROL, false);
  if (alt) add(VK_MENU, false);
  if (shift) add(VK_SHIFT, false);
  add(key, false);
  add(key, true);
  if (shift) add(VK_SHIFT, true);
  if (alt) add(VK_MENU, true);
  if (ctrl) add(VK_CONTROL, true);
  SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof keys[0]);
  Sleep(kInputPauseMs);
}

}  // namespace tour
