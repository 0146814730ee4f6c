// Screenshots of windows for the eye, saved as PNG files through GDI+.
#pragma once
#include <windows.h>

namespace uitest {

// Saves what the window shows on the screen, frame included, as the file
// `name` in the build folder's screenshots folder. False when anything fails.
bool SaveWindowPng(HWND hWnd, const char* name);

}  // namespace uitest
