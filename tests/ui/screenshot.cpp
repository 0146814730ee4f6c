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

bool SaveScreenAreaPng(const RECT& area, const wchar_t* path) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  HDC hScreen = ::GetDC(nullptr);
  HDC hMem = ::CreateCompatibleDC(hScreen);
  HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, width, height);
  HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
  ::BitBlt(hMem, 0, 0, width, height, hScreen, area.left, area.top, SRCCOPY);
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
