/*
 * Copies a window's pixels from its device context into a bitmap and has GDI+ write that bitmap as
 * a PNG into a folder relative to the current directory. SaveWindowPng owns the bitmap it gets
 * from CaptureWindow and asks PngEncoder for the encoder while GDI+ is running. GDI+ runs only
 * inside the call, so nothing is kept between calls.
 */
#include "window_png.h"

// GDI+ needs what WIN32_LEAN_AND_MEAN leaves out of windows.h.
#include <objidl.h>
#include <gdiplus.h>

#include <string>
#include <vector>

namespace uitest {

namespace {

// The test programs run in the build folder's bin folder.
const char kFolder[] = "..\\screenshots";

bool PngEncoder(CLSID* pClsid) {
  UINT count = 0, size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
  // Sized in bytes, not entries: the strings the entries point to lie in the same block.
  std::vector<BYTE> storage(size);
  Gdiplus::ImageCodecInfo* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.data());
  if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (std::wstring(codecs[i].MimeType) == L"image/png") {
      *pClsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

// A copy of what the window shows, frame included.
HBITMAP CaptureWindow(HWND hWnd) {
  RECT r;
  if (!GetWindowRect(hWnd, &r)) return nullptr;
  const int cx = r.right - r.left, cy = r.bottom - r.top;
  HDC hWindow = GetWindowDC(hWnd);
  HDC hMemory = CreateCompatibleDC(hWindow);
  // Made from the window's DC, since a fresh memory DC holds a monochrome bitmap and would give a
  // monochrome copy.
  HBITMAP hBitmap = CreateCompatibleBitmap(hWindow, cx, cy);
  HGDIOBJ hOld = SelectObject(hMemory, hBitmap);
  BitBlt(hMemory, 0, 0, cx, cy, hWindow, 0, 0, SRCCOPY);
  SelectObject(hMemory, hOld);
  DeleteDC(hMemory);
  ReleaseDC(hWnd, hWindow);
  return hBitmap;
}

}  // namespace

bool SaveWindowPng(HWND hWnd, const char* name) {
  HBITMAP hBitmap = CaptureWindow(hWnd);
  if (!hBitmap) return false;
  CreateDirectoryA(kFolder, nullptr);
  const std::string path = std::string(kFolder) + "\\" + name;
  const std::wstring wide(path.begin(), path.end());
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  bool saved = false;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) {
    CLSID png;
    if (PngEncoder(&png)) {
      // The image must be destroyed before GdiplusShutdown, which this inner block ensures.
      Gdiplus::Bitmap image(hBitmap, nullptr);
      saved = image.Save(wide.c_str(), &png, nullptr) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
  }
  DeleteObject(hBitmap);
  return saved;
}

}  // namespace uitest
