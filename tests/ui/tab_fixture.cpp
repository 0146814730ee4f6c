#include "tab_fixture.h"

// GDI+ needs the COM headers that WIN32_LEAN_AND_MEAN leaves out.
#include <objidl.h>

#include <gdiplus.h>

#include <memory>

#include "framework/framework_res.h"

namespace uitest {

BEGIN_MESSAGE_MAP(TabParent, CWnd)
  ON_MESSAGE(WM_GETFONT, OnGetFont)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TabParent::TabParent() : m_veto(0) {
  m_hFont = ::CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Tahoma");
  m_brush.CreateSolidBrush(kDialogColour);
}

TabParent::~TabParent() {
  if (m_hWnd) DestroyWindow();
  ::DeleteObject(m_hFont);
}

BOOL TabParent::CreateAt(int x, int y, int cx, int cy) {
  return CreateEx(0, nullptr, "tabs", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y, cx, cy, nullptr, nullptr);
}

LRESULT TabParent::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hFont); }

HBRUSH TabParent::OnCtlColor(CDC*, CWnd*, UINT nCtlColor) {
  return nCtlColor == CTLCOLOR_DLG ? static_cast<HBRUSH>(m_brush.GetSafeHandle()) : nullptr;
}

BOOL TabParent::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
  *pResult = hdr->code == MOX_TCN_SELCHANGING ? m_veto : 0;
  return TRUE;
}

FontMetrics::FontMetrics(HFONT hBase, LONG weight) {
  LOGFONTA lf;
  ::GetObjectA(hBase, sizeof lf, &lf);
  lf.lfWeight = weight;
  hFont = ::CreateFontIndirectA(&lf);
  textHeight = 0;
  HDC hDC = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(hDC, hFont);
  SIZE size;
  ::GetTextExtentPoint32A(hDC, "M", 1, &size);
  textHeight = size.cy;
  ::SelectObject(hDC, old);
  ::ReleaseDC(nullptr, hDC);
}

FontMetrics::~FontMetrics() { ::DeleteObject(hFont); }

int FontMetrics::Width(const char* text) const {
  HDC hDC = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(hDC, hFont);
  SIZE size;
  ::GetTextExtentPoint32A(hDC, text, lstrlenA(text), &size);
  ::SelectObject(hDC, old);
  ::ReleaseDC(nullptr, hDC);
  return size.cx;
}

COLORREF PixelOf(HWND hWnd, int x, int y) {
  ::UpdateWindow(hWnd);
  HDC hDC = ::GetDC(hWnd);
  COLORREF c = ::GetPixel(hDC, x, y);
  ::ReleaseDC(hWnd, hDC);
  return c;
}

std::vector<COLORREF> PixelsOf(HWND hWnd, const RECT& rect) {
  ::UpdateWindow(hWnd);
  HDC hDC = ::GetDC(hWnd);
  std::vector<COLORREF> pixels;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) pixels.push_back(::GetPixel(hDC, x, y));
  ::ReleaseDC(hWnd, hDC);
  return pixels;
}

std::vector<COLORREF> ScrollArrowImage(int nImage, SIZE* pSize) {
  CBitmap strip;
  std::vector<COLORREF> pixels;
  if (!strip.LoadBitmap(AFX_IDB_SCROLL_ARROWS)) return pixels;
  BITMAP bm;
  strip.GetBitmap(&bm);
  const int cx = bm.bmWidth / 5, cy = bm.bmHeight;
  *pSize = {cx, cy};
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap* old = dc.SelectObject(&strip);
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x) pixels.push_back(dc.GetPixel(nImage * cx + x, y));
  dc.SelectObject(old);
  return pixels;
}

namespace {

bool PngEncoder(CLSID* pClsid) {
  UINT count = 0, size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  if (size == 0) return false;
  std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
  Gdiplus::ImageCodecInfo* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.get());
  Gdiplus::GetImageEncoders(count, size, codecs);
  for (UINT i = 0; i < count; ++i) {
    if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
      *pClsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

bool SaveWindowPng(HWND hWnd, const std::string& path) {
  ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  RECT r;
  ::GetWindowRect(hWnd, &r);
  const int cx = r.right - r.left, cy = r.bottom - r.top;
  HDC hWindowDC = ::GetWindowDC(hWnd);
  HDC hMemDC = ::CreateCompatibleDC(hWindowDC);
  HBITMAP hBitmap = ::CreateCompatibleBitmap(hWindowDC, cx, cy);
  HGDIOBJ old = ::SelectObject(hMemDC, hBitmap);
  ::BitBlt(hMemDC, 0, 0, cx, cy, hWindowDC, 0, 0, SRCCOPY);
  ::SelectObject(hMemDC, old);
  ::DeleteDC(hMemDC);
  ::ReleaseDC(hWnd, hWindowDC);

  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  bool saved = false;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) {
    CLSID png;
    if (PngEncoder(&png)) {
      std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromHBITMAP(hBitmap, nullptr));
      std::wstring wide(path.begin(), path.end());
      saved = image && image->Save(wide.c_str(), &png, nullptr) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
  }
  ::DeleteObject(hBitmap);
  return saved;
}

}  // namespace uitest
