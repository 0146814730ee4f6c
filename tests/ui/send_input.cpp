/*
 * Builds key and mouse events and hands each chord or click to SendInput in one call, so that
 * other input cannot slip in between its events.
 */
#include "send_input.h"

#include <vector>

namespace uiinput {

void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD vk : keys) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    inputs.push_back(in);
  }
  // The releases are copies of the presses, taken from the back: Ctrl, A becomes Ctrl down, A
  // down, A up, Ctrl up.
  for (auto it = keys.end(); it != keys.begin();) {
    INPUT in = inputs[--it - keys.begin()];
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(in);
  }
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void Click(POINT screen, bool right) {
  ::SetCursorPos(screen.x, screen.y);
  // The events carry no position, so the click lands where SetCursorPos has just put the cursor.
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  ::SendInput(2, in, sizeof(INPUT));
}

POINT CentreOf(HWND hWnd) {
  RECT r;
  ::GetWindowRect(hWnd, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace uiinput
