// PNG screenshots of windows, written through GDI+.
#pragma once
#include <windows.h>

#include <vector>

namespace uishot {

// Copies each window, frame and children, from its own device context into
// one bitmap, places them as they lie on
// the screen, later ones over earlier ones, on a plain background around them,
// and saves the picture as a PNG file with GDI+'s own encoder. True when the
// file was written.
bool SaveWindowsPng(const std::vector<HWND>& windows, const wchar_t* path);

}  // namespace uishot
