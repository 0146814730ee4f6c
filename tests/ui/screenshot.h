// Pictures of what the display shows, for pixel reads and for PNG screenshots
// saved through GDI+. Every screenshot of the test programs lands in one
// folder, the build folder's screenshots/ (the programs run in its bin/).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace uishot {

// A copy of part of the display as 32-bit pixels.
class Picture {
 public:
  // What the screen shows in the rectangle (screen coordinates), whatever
  // window lies on top there: pop-ups such as a drop-down list included.
  explicit Picture(const RECT& screenArea);
  // Each window, frame and children, copied from its own device context, so
  // that another window over it (or one still being drawn) is never caught;
  // placed as they lie on the screen, later ones over earlier ones, on a
  // plain background that leaves a margin around them.
  explicit Picture(const std::vector<HWND>& windows);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // The colour at a screen point inside the picture.
  COLORREF Pixel(POINT screen) const;
  // Writes the picture as the PNG file `name` in the screenshots folder with
  // GDI+'s own encoder; true when the file was written.
  bool SavePng(const std::string& name) const;

 private:
  void Allocate();

  RECT m_area;  // on the screen
  HBITMAP m_hBitmap = nullptr;
  const DWORD* m_bits = nullptr;
};

// Picture(windows).SavePng(name).
bool SaveWindowsPng(const std::vector<HWND>& windows, const std::string& name);

}  // namespace uishot
