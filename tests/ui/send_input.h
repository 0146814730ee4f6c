// Synthesised input through SendInput: keys, and clicks at a screen point.
#pragma once
#include <windows.h>

#include <initializer_list>

namespace uiinput {

// Presses the keys in order and lets them go in reverse order (a chord).
void PressKeys(std::initializer_list<WORD> keys);
// Moves the cursor to the screen point and clicks the right or left button.
void Click(POINT screen, bool right);
// The screen point at the centre of a window.
POINT CentreOf(HWND hWnd);

}  // namespace uiinput
