// "IEditControl": the system edit field, except that Enter, Up and Down always
// go to the parent (the tree-list combo box moves its tree with them while the
// user types), and that with forwarding on every key, character and left-button
// press goes to the parent instead of the field.
#include "controls/treecombo.h"

namespace {

// The system "EDIT" class's procedure, read again at each field's creation.
WNDPROC g_editClassProc = nullptr;
// Shared by every field of the process: keys, characters and left-button
// presses go to the parent. Set by IECM_SETFORWARD.
BOOL g_forwardInput = FALSE;

bool AlwaysToParent(WPARAM vk) { return vk == VK_RETURN || vk == VK_UP || vk == VK_DOWN; }

LRESULT CallEdit(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_editClassProc ? ::CallWindowProcA(g_editClassProc, hWnd, message, wParam, lParam) : 0;
}

// Sends the message to the parent when forwarded, else gives it to the field; returns 0.
LRESULT ToParentOrEdit(bool toParent, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (toParent)
    ::SendMessageA(::GetParent(hWnd), message, wParam, lParam);
  else
    CallEdit(hWnd, message, wParam, lParam);
  return 0;
}

}  // namespace

LRESULT CALLBACK IEditProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      WNDCLASSA edit;
      g_editClassProc = ::GetClassInfoA(nullptr, "EDIT", &edit) ? edit.lpfnWndProc : nullptr;
      return CallEdit(hWnd, WM_NCCREATE, 0, lParam);
    }
    case IECM_SETFORWARD:
      g_forwardInput = static_cast<BOOL>(wParam);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      return ToParentOrEdit(AlwaysToParent(wParam) || g_forwardInput, hWnd, message, wParam, lParam);
    case WM_CHAR:
      // The character as a byte and only the repeat count, wherever it goes.
      return ToParentOrEdit(g_forwardInput, hWnd, message, static_cast<BYTE>(wParam), LOWORD(lParam));
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return ToParentOrEdit(g_forwardInput, hWnd, message, wParam, lParam);
    default:
      return CallEdit(hWnd, message, wParam, lParam);
  }
}
