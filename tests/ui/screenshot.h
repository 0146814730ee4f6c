// PNG screenshots of what is on the display, written through GDI+.
#pragma once
#include <windows.h>

namespace uishot {

// Copies the screen area into a bitmap and saves it as a PNG file with GDI+'s
// own encoder. True when the file was written.
bool SaveScreenAreaPng(const RECT& area, const wchar_t* path);

}  // namespace uishot
