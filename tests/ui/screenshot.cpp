#include "screenshot.h"

#include <objidl.h>
// objidl.h first: GDI+ needs its property types.
#include <gdiplus.h>

#include <cstring>
#include <vector>

namespace uishot {

namespace {

bool PngEncoder(CLSID* pClsid) {
  UINT count = 0, size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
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

}  // namespace

bool SaveWindowsPng(const std::vector<HWND>& windows, const wchar_t* path) {
  const int kMargin = 8;
  RECT area = {};
  for (HWND hWnd : windows) {
    RECT r;
    ::GetWindowRect(hWnd, &r);
    ::UnionRect(&area, &area, &r);
  }
  ::InflateRect(&area, kMargin, kMargin);
  HDC hScreen = ::GetDC(nullptr);
  HDC hMem = ::CreateCompatibleDC(hScreen);
  HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, area.right - area.left, area.bottom - area.top);
  HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
  RECT all = {0, 0, area.right - area.left, area.bottom - area.top};
  ::FillRect(hMem, &all, ::GetSysColorBrush(COLOR_APPWORKSPACE));
  for (HWND hWnd : windows) {
    RECT r;
    ::GetWindowRect(hWnd, &r);
    HDC hWindow = ::GetWindowDC(hWnd);
    ::BitBlt(hMem, r.left - area.left, r.top - area.top, r.right - r.left, r.bottom - r.top, hWindow, 0, 0, SRCCOPY);
    ::ReleaseDC(hWnd, hWindow);
  }
  ::SelectObject(hMem, hOld);
  ::DeleteDC(hMem);
  ::ReleaseDC(nullptr, hScreen);

  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  bool saved = false;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) {
    CLSID png;
    if (PngEncoder(&png)) {
      Gdiplus::Bitmap* image = Gdiplus::Bitmap::FromHBITMAP(hBitmap, nullptr);
      saved = image && image->Save(path, &png, nullptr) == Gdiplus::Ok;
      delete image;
    }
    Gdiplus::GdiplusShutdown(token);
  }
  ::DeleteObject(hBitmap);
  return saved;
}

}  // namespace uishot
