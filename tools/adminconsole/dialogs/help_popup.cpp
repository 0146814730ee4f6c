/*
 * Measures a help text, creates a topmost window of the matching height and leaves the rest to the
 * window procedure, which paints and destroys it. The text travels as the window's title, so
 * painting needs no state besides the handle. g_popup holds the one open pop-up: ShowHelpPopup
 * sets it and WM_DESTROY clears it. Measuring and painting use the same font and break flags, or
 * the height would not suit the text.
 */
#include "dialogs/help_popup.h"

#include "framework/framework.h"

namespace {

const char kClassName[] = "AdmConsoleHelpPopup";
const int kWidth = 320;
const int kMargin = 8;
HWND volatile g_popup = nullptr;

CString HelpText(DWORD helpID) {
  CString text;
  // A failed load still gives a readable line with the ID instead of an empty pop-up.
  if (!text.LoadString(helpID)) text.Format("No help is written for this item (help ID %lu).", helpID);
  return text;
}

HFONT PopupFont() {
  static HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  return font;
}

LRESULT CALLBACK PopupProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hWnd, &paint);
      RECT client;
      GetClientRect(hWnd, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
      InflateRect(&client, -kMargin, -kMargin);
      HGDIOBJ old = SelectObject(dc, PopupFont());
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
      // GetWindowTextA cuts a longer text to 1023 characters and the closing null.
      char text[1024];
      GetWindowTextA(hWnd, text, sizeof text);
      DrawTextA(dc, text, -1, &client, DT_WORDBREAK | DT_NOPREFIX);
      SelectObject(dc, old);
      EndPaint(hWnd, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
      DestroyWindow(hWnd);
      return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window that gains the capture. Once another one has it, clicks elsewhere no
      // longer arrive here, so the pop-up closes.
      if (reinterpret_cast<HWND>(lParam) != hWnd) DestroyWindow(hWnd);
      return 0;
    case WM_DESTROY:
      if (g_popup == hWnd) g_popup = nullptr;
      return 0;
    default:
      return DefWindowProcA(hWnd, message, wParam, lParam);
  }
}

ATOM RegisterPopupClass() {
  WNDCLASSA wc{};
  wc.style = CS_SAVEBITS | CS_DROPSHADOW;
  wc.lpfnWndProc = PopupProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  return RegisterClassA(&wc);
}

}  // namespace

void ShowHelpPopup(HWND hOwner, DWORD helpID, POINT at) {
  // Static, so that the class is registered once, on the first call.
  static ATOM registered = RegisterPopupClass();
  (void)registered;
  if (g_popup) DestroyWindow(g_popup);
  CString text = HelpText(helpID);
  // The height the text needs at the pop-up's width.
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, PopupFont());
  RECT measure = {0, 0, kWidth - 2 * kMargin, 0};
  DrawTextA(screen, text, -1, &measure, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  const int height = measure.bottom + 2 * kMargin + 2;
  const int right = GetSystemMetrics(SM_CXSCREEN), bottom = GetSystemMetrics(SM_CYSCREEN);
  // A pop-up that would cross the right edge moves left: on a screen 1920 wide, at.x 1800 gives
  // 1800 + 320 = 2120, so x becomes 1600.
  int x = at.x + kWidth > right ? right - kWidth : at.x;
  int y = at.y + height > bottom ? bottom - height : at.y;
  HWND owner = hOwner ? GetAncestor(hOwner, GA_ROOT) : nullptr;
  g_popup = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, text, WS_POPUP | WS_BORDER, x, y, kWidth,
                            height, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!g_popup) return;
  ShowWindow(g_popup, SW_SHOWNOACTIVATE);
  UpdateWindow(g_popup);
  // With the capture, clicks on the thread's other windows reach PopupProc too and close the
  // pop-up.
  SetCapture(g_popup);
}

HWND CurrentHelpPopup() { return g_popup; }
