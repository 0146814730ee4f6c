/*
 * Copies a screen rectangle or a set of windows into a 32-bit bitmap that can be read by pixel or
 * written as a PNG. Both constructors fix m_area in screen coordinates first, let Allocate make a
 * bitmap of that size, then blit into it through a temporary memory device context. Pixel and
 * SavePng read that same bitmap until the destructor frees it; m_bits points into it and owns
 * nothing.
 */
#include "screenshot.h"

// GDI+ needs the COM property types that WIN32_LEAN_AND_MEAN leaves out.
#include <objidl.h>
#include <gdiplus.h>

#include <cstring>

namespace uishot {

namespace {

const int kMargin = 8;  // around the windows of a picture of windows

bool PngEncoder(CLSID* pClsid) {
  UINT count = 0, size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
  // The codec records are followed by the strings they point to, so the buffer takes the byte size
  // GDI+ reports, not count records.
  std::vector<BYTE> buffer(size);
  Gdiplus::ImageCodecInfo* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
      *pClsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

// build/screenshots: beside the folder of the running program, build/bin.
std::string ScreenshotFolder() {
  char path[MAX_PATH];
  const std::string program(path, ::GetModuleFileNameA(nullptr, path, MAX_PATH));
  const std::string bin = program.substr(0, program.find_last_of("\\/"));
  // For C:\w\build\bin\t.exe, bin is C:\w\build\bin, and cutting after its last backslash gives
  // C:\w\build\screenshots.
  return bin.substr(0, bin.find_last_of("\\/") + 1) + "screenshots";
}

RECT AreaAround(const std::vector<HWND>& windows) {
  // UnionRect ignores an empty rectangle, so this zero start does not stretch the area to the
  // screen's origin. With no windows only the margin remains, 16 by 16.
  RECT area = {};
  for (HWND hWnd : windows) {
    RECT r;
    ::GetWindowRect(hWnd, &r);
    ::UnionRect(&area, &area, &r);
  }
  ::InflateRect(&area, kMargin, kMargin);
  return area;
}

}  // namespace

void Picture::Allocate() {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = m_area.right - m_area.left;
  info.bmiHeader.biHeight = -(m_area.bottom - m_area.top);  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  m_hBitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  m_bits = static_cast<const DWORD*>(bits);
}

Picture::Picture(const RECT& screenArea) : m_area(screenArea) {
  Allocate();
  HDC hScreen = ::GetDC(nullptr);
  HDC hMem = ::CreateCompatibleDC(hScreen);
  // The old bitmap is selected back before DeleteDC: GDI+ must not be handed a bitmap that is
  // still selected into a device context.
  HGDIOBJ hOld = ::SelectObject(hMem, m_hBitmap);
  ::BitBlt(hMem, 0, 0, m_area.right - m_area.left, m_area.bottom - m_area.top, hScreen, m_area.left, m_area.top,
           SRCCOPY);
  ::SelectObject(hMem, hOld);
  ::DeleteDC(hMem);
  ::ReleaseDC(nullptr, hScreen);
}

Picture::Picture(const std::vector<HWND>& windows) : m_area(AreaAround(windows)) {
  Allocate();
  HDC hMem = ::CreateCompatibleDC(nullptr);
  HGDIOBJ hOld = ::SelectObject(hMem, m_hBitmap);
  const RECT all = {0, 0, m_area.right - m_area.left, m_area.bottom - m_area.top};
  ::FillRect(hMem, &all, ::GetSysColorBrush(COLOR_APPWORKSPACE));
  for (HWND hWnd : windows) {
    RECT r;
    ::GetWindowRect(hWnd, &r);
    // A window DC has its origin at the corner of the frame, not of the client area, so copying
    // from 0, 0 includes the caption.
    HDC hWindow = ::GetWindowDC(hWnd);
    ::BitBlt(hMem, r.left - m_area.left, r.top - m_area.top, r.right - r.left, r.bottom - r.top, hWindow, 0, 0,
             SRCCOPY);
    ::ReleaseDC(hWnd, hWindow);
  }
  ::SelectObject(hMem, hOld);
  ::DeleteDC(hMem);
}

Picture::~Picture() { ::DeleteObject(m_hBitmap); }

COLORREF Picture::Pixel(POINT screen) const {
  const int width = m_area.right - m_area.left;
  // Rows are top-down and 32-bit pixels need no padding, so a row is width entries. With m_area
  // starting at (100, 50) and 200 wide, screen point (103, 52) is entry 2 * 200 + 3 = 403.
  const DWORD bgr = m_bits[(screen.y - m_area.top) * width + (screen.x - m_area.left)];
  return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
}

bool Picture::SavePng(const std::string& name) const {
  const std::string folder = ScreenshotFolder();
  ::CreateDirectoryA(folder.c_str(), nullptr);
  const std::string path = folder + "\\" + name;
  const std::wstring widePath(path.begin(), path.end());
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
  bool saved = false;
  {
    CLSID png;
    Gdiplus::Bitmap image(m_hBitmap, nullptr);
    saved = PngEncoder(&png) && image.Save(widePath.c_str(), &png, nullptr) == Gdiplus::Ok;
  }  // the image goes before GDI+ shuts down
  Gdiplus::GdiplusShutdown(token);
  return saved;
}

bool SaveWindowsPng(const std::vector<HWND>& windows, const std::string& name) {
  return Picture(windows).SavePng(name);
}

}  // namespace uishot
