/*
 * Gives tab controls a predictable parent and reads back the result. The parent answers their
 * font, colour and notification messages from its public members, so a test can work out the
 * expected layout from the same font. The pixel readers return colours row by row, which lets a
 * painted area be compared directly with an image of the arrow strip.
 */
#include "tab_fixture.h"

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
  // The window goes first, since its children may hold m_hFont and messages sent during
  // destruction still reach this class's handlers.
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
  // Recorded before the answer, so a vetoed change still leaves its MOX_TCN_SELCHANGING code;
  // m_veto has no effect on other codes.
  m_codes.push_back(hdr->code);
  *pResult = hdr->code == MOX_TCN_SELCHANGING ? m_veto : 0;
  return TRUE;
}

FontMetrics::FontMetrics(HFONT hBase, LONG weight) {
  LOGFONTA lf;
  ::GetObjectA(hBase, sizeof lf, &lf);
  // Only the weight differs from the base font, so widths measured here match a control that
  // derives its font the same way.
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

// UpdateWindow paints any pending update region first; otherwise the pixel read could predate the
// last change.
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
  // Five images of equal width lie side by side, so image 2 starts at x = 2 * cx. If the strip
  // fails to load, the result is empty and pSize is left untouched.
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

}  // namespace uitest
