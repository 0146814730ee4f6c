/*
 * Copies a rectangle of the screen into a bitmap and writes it as a PNG through GDI+. The
 * constructor makes the folder, starts GDI+ and looks up the PNG encoder; unless the last two
 * succeed, SaveArea returns false before it touches the screen. Save only finds the window's
 * rectangle and hands it to SaveArea, which counts the files written.
 */
#include "tour/screenshot.h"

#include <objidl.h>
// objidl.h first: GDI+ needs its property types.
#include <gdiplus.h>
#include <shlobj.h>

#include <cwchar>
#include <vector>

namespace {

bool PngEncoder(CLSID* clsid) {
  UINT count = 0, size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
  // The size is in bytes and covers the strings the entries point to as well, so it is not count
  // times the size of an entry.
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (wcscmp(codecs[i].MimeType, L"image/png") != 0) continue;
    *clsid = codecs[i].Clsid;
    return true;
  }
  return false;
}

std::wstring Wide(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  // The length returned includes the closing null: "splash" gives 7, and the string is cut to 6. A
  // failure gives 0 and an empty string.
  int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
  wide.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
  return wide;
}

}  // namespace

Screenshots::Screenshots(const std::string& folder) : folder_(folder) {
  // The folder and any missing folder above it.
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(folder_.c_str(), MAX_PATH, full, nullptr);
  // This call needs a full path. A length of MAX_PATH or more means the buffer was too small and
  // holds no path.
  if (length > 0 && length < MAX_PATH) SHCreateDirectoryExA(nullptr, full, nullptr);
  Gdiplus::GdiplusStartupInput input;
  ready_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok && PngEncoder(&png_);
}

Screenshots::~Screenshots() {
  if (token_) Gdiplus::GdiplusShutdown(token_);
}

bool Screenshots::Save(HWND window, const char* name) {
  RECT area;
  return GetWindowRect(window, &area) && SaveArea(area, name);
}

bool Screenshots::SaveArea(const RECT& area, const char* name) {
  if (!ready_) return false;
  const int width = area.right - area.left, height = area.bottom - area.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  // GDI+ must not be given a bitmap that is still selected into a device context.
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  bool saved = false;
  if (Gdiplus::Bitmap* image = Gdiplus::Bitmap::FromHBITMAP(bitmap, nullptr)) {
    saved = image->Save(Wide(folder_ + "\\" + name + ".png").c_str(), &png_, nullptr) == Gdiplus::Ok;
    delete image;
  }
  DeleteObject(bitmap);
  if (saved) ++saved_;
  return saved;
}
