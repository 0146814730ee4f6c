// 3-D frames and the transparent bitmap copy.
#include "dialogs/vdxutil.h"

namespace {

// Coordinates of a stroke point: each value is taken from one edge of the rectangle plus an offset.
enum Edge { kLeft, kTop, kRight, kBottom };
struct Coord {
  Edge edge;
  int offset;
};
// Index 0 of each pair is x and index 1 is y. The colour is a system colour index such as
// COLOR_BTNSHADOW, not an RGB value.
struct Segment {
  int colour;
  Coord start[2], corner[2], end[2];
};

// With right = 100, {kRight, -1} gives 99, the last column inside the rectangle, as right and
// bottom lie just outside it.
int At(const RECT& r, Coord c) {
  // The order must match Edge, whose values index this array.
  const LONG edges[] = {r.left, r.top, r.right, r.bottom};
  return edges[c.edge] + c.offset;
}

// Four L-shaped strokes, each from its start through its corner to its end.
void PaintFrame(HDC hDC, const RECT& r, const Segment (&segments)[4]) {
  const int colours[] = {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DLIGHT, COLOR_3DDKSHADOW};
  HPEN pens[4];
  // Width 0 gives a pen one pixel wide. Each pen has the same index as its colour, which the
  // search below relies on.
  for (int i = 0; i < 4; ++i) pens[i] = ::CreatePen(PS_SOLID, 0, ::GetSysColor(colours[i]));
  for (const Segment& s : segments) {
    int pen = 0;
    for (int i = 0; i < 4; ++i)
      if (colours[i] == s.colour) pen = i;
    ::SelectObject(hDC, pens[pen]);
    ::MoveToEx(hDC, At(r, s.start[0]), At(r, s.start[1]), nullptr);
    ::LineTo(hDC, At(r, s.corner[0]), At(r, s.corner[1]));
    ::LineTo(hDC, At(r, s.end[0]), At(r, s.end[1]));
  }
  ::SelectObject(hDC, ::GetStockObject(BLACK_PEN));
  // The stock pen has replaced the last of these in the DC, so none is still selected when it is
  // deleted.
  for (HPEN pen : pens) ::DeleteObject(pen);
}

// Order matters, because later strokes repaint shared corners. LineTo leaves out its end point: in
// a 10 x 10 rectangle at 0,0 the first stroke runs (0,9), (0,0), (10,0) and stops at x = 9. The
// second then repaints (0,9) and (9,0) in the highlight colour.
const Segment kSunken[4] = {
    {COLOR_BTNSHADOW, {{kLeft, 0}, {kBottom, -1}}, {{kLeft, 0}, {kTop, 0}}, {{kRight, 0}, {kTop, 0}}},
    {COLOR_BTNHIGHLIGHT, {{kLeft, 0}, {kBottom, -1}}, {{kRight, -1}, {kBottom, -1}}, {{kRight, -1}, {kTop, -1}}},
    {COLOR_3DLIGHT, {{kLeft, 1}, {kBottom, -2}}, {{kRight, -2}, {kBottom, -2}}, {{kRight, -2}, {kTop, 0}}},
    {COLOR_3DDKSHADOW, {{kLeft, 1}, {kBottom, -2}}, {{kLeft, 1}, {kTop, 1}}, {{kRight, -2}, {kTop, 1}}},
};

// Here no two strokes share a pixel: the second starts one row higher, at bottom - 2, and stops
// before the right column that the first has drawn.
const Segment kRaised[4] = {
    {COLOR_3DDKSHADOW, {{kLeft, 0}, {kBottom, -1}}, {{kRight, -1}, {kBottom, -1}}, {{kRight, -1}, {kTop, -1}}},
    {COLOR_3DLIGHT, {{kLeft, 0}, {kBottom, -2}}, {{kLeft, 0}, {kTop, 0}}, {{kRight, -1}, {kTop, 0}}},
    {COLOR_BTNSHADOW, {{kLeft, 1}, {kBottom, -2}}, {{kRight, -2}, {kBottom, -2}}, {{kRight, -2}, {kTop, 0}}},
    {COLOR_BTNHIGHLIGHT, {{kLeft, 1}, {kBottom, -3}}, {{kLeft, 1}, {kTop, 1}}, {{kRight, -2}, {kTop, 1}}},
};

}  // namespace

void afxPaintSunken(HDC hDC, RECT* lpRect) { PaintFrame(hDC, *lpRect, kSunken); }
void afxPaintRaised(HDC hDC, RECT* lpRect) { PaintFrame(hDC, *lpRect, kRaised); }
void VdxPaintSunken(CDC* pDC, RECT* lpRect) { afxPaintSunken(pDC->GetSafeHdc(), lpRect); }
void VdxPaintRaised(CDC* pDC, RECT* lpRect) { afxPaintRaised(pDC->GetSafeHdc(), lpRect); }

BOOL afxPaintTransparentBitmap(HDC hDC, int x, int y, int nWidth, int nHeight, HBITMAP hBitmap, int xSrc,
                               int ySrc) {
  HDC hImage = ::CreateCompatibleDC(hDC);
  if (!hImage) return FALSE;
  BITMAP bm = {};
  ::GetObjectA(hBitmap, sizeof bm, &bm);
  HGDIOBJ oldImage = ::SelectObject(hImage, hBitmap);
  // The colour comes from the bottom-left pixel of the whole bitmap, whatever xSrc and ySrc are,
  // and can be read only while the bitmap is selected.
  const COLORREF transparent = ::GetPixel(hImage, 0, bm.bmHeight - 1);

  HDC hWork = ::CreateCompatibleDC(hDC);
  if (!hWork) {
    ::SelectObject(hImage, oldImage);
    ::DeleteDC(hImage);
    return FALSE;
  }
  // The result is built off screen on a copy of the destination, so the target DC is written just
  // once, by the final blit.
  HBITMAP hWorkBitmap = ::CreateBitmap(nWidth, nHeight, bm.bmPlanes, bm.bmBitsPixel, nullptr);
  HGDIOBJ oldWork = ::SelectObject(hWork, hWorkBitmap);
  ::BitBlt(hWork, 0, 0, nWidth, nHeight, hDC, x, y, SRCCOPY);

  HDC hMask = ::CreateCompatibleDC(hDC);
  if (hMask) {
    // The mask is white where the source has the transparent colour.
    HBITMAP hMaskBitmap = ::CreateBitmap(nWidth, nHeight, 1, 1, nullptr);
    // Blitting to one bit turns pixels of the source's background colour white and the rest black.
    // XOR, AND, XOR then merges: with destination 0x0F and source 0x3C the first XOR gives 0x33.
    // White keeps it, and the second XOR restores 0x0F; black clears it, leaving 0x3C.
    HGDIOBJ oldMask = ::SelectObject(hMask, hMaskBitmap);
    ::SetBkColor(hImage, transparent);
    ::BitBlt(hMask, 0, 0, nWidth, nHeight, hImage, xSrc, ySrc, SRCCOPY);
    ::SetBkColor(hWork, RGB(255, 255, 255));
    ::SetTextColor(hWork, RGB(0, 0, 0));
    ::BitBlt(hWork, 0, 0, nWidth, nHeight, hImage, xSrc, ySrc, SRCINVERT);
    ::BitBlt(hWork, 0, 0, nWidth, nHeight, hMask, 0, 0, SRCAND);
    ::BitBlt(hWork, 0, 0, nWidth, nHeight, hImage, xSrc, ySrc, SRCINVERT);
    ::SelectObject(hMask, oldMask);
    ::DeleteObject(hMaskBitmap);
    ::DeleteDC(hMask);
  }
  ::BitBlt(hDC, x, y, nWidth, nHeight, hWork, 0, 0, SRCCOPY);
  ::SelectObject(hWork, oldWork);
  ::DeleteObject(hWorkBitmap);
  ::DeleteDC(hWork);
  ::SelectObject(hImage, oldImage);
  ::DeleteDC(hImage);
  return TRUE;
}

// The rectangle gives position and size, pSource the top-left corner within the bitmap; nothing is
// stretched.
void VdxPaintTransparentBitmap(CDC* pDC, RECT* lpRect, CBitmap* pBitmap, POINT* pSource) {
  afxPaintTransparentBitmap(pDC->GetSafeHdc(), lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                            lpRect->bottom - lpRect->top, static_cast<HBITMAP>(pBitmap->GetSafeHandle()),
                            pSource->x, pSource->y);
}
