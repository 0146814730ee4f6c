// Frames, the transparent blit and 256-colour DIBs, checked pixel by pixel in memory DCs.
#include <gtest/gtest.h>

#include <vector>

#include "moxcmn.h"
#include "ui_test_ids.h"
#include "window/canvas.h"

namespace {

const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);

using uitest::Canvas;

// The frame as its table gives it: each stroke from its start through its
// corner to its end, the last point of each segment left out.
struct Stroke {
  int colour;
  POINT start, corner, end;
};

std::vector<COLORREF> Expected(int cx, int cy, COLORREF fill, const std::vector<Stroke>& strokes) {
  std::vector<COLORREF> px(cx * cy, fill);
  auto segment = [&](POINT a, POINT b, COLORREF c) {
    int dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
    for (POINT p = a; p.x != b.x || p.y != b.y; p.x += dx, p.y += dy)
      if (p.x >= 0 && p.y >= 0 && p.x < cx && p.y < cy) px[p.y * cx + p.x] = c;
  };
  for (const Stroke& s : strokes) {
    COLORREF c = GetSysColor(s.colour);
    segment(s.start, s.corner, c);
    segment(s.corner, s.end, c);
  }
  return px;
}

void ExpectPixels(CDC& dc, int cx, int cy, const std::vector<COLORREF>& expected) {
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x) EXPECT_EQ(expected[y * cx + x], dc.GetPixel(x, y)) << "at " << x << "," << y;
}

TEST(VdxFrames, SunkenAndRaisedFramesDrawTheirFourStrokes) {
  const int l = 2, t = 3, r = 12, b = 11;  // the rectangle inside a 14 x 14 canvas
  const std::vector<Stroke> sunken = {
      {COLOR_BTNSHADOW, {l, b - 1}, {l, t}, {r, t}},
      {COLOR_BTNHIGHLIGHT, {l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}},
      {COLOR_3DLIGHT, {l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t}},
      {COLOR_3DDKSHADOW, {l + 1, b - 2}, {l + 1, t + 1}, {r - 2, t + 1}},
  };
  const std::vector<Stroke> raised = {
      {COLOR_3DDKSHADOW, {l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}},
      {COLOR_3DLIGHT, {l, b - 2}, {l, t}, {r - 1, t}},
      {COLOR_BTNSHADOW, {l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t}},
      {COLOR_BTNHIGHLIGHT, {l + 1, b - 3}, {l + 1, t + 1}, {r - 2, t + 1}},
  };
  RECT rect = {l, t, r, b};
  {
    Canvas c(14, 14, kBlue);
    VdxPaintSunken(&c.dc, &rect);
    ExpectPixels(c.dc, 14, 14, Expected(14, 14, kBlue, sunken));
  }
  {
    Canvas c(14, 14, kBlue);
    afxPaintRaised(c.dc.m_hDC, &rect);
    ExpectPixels(c.dc, 14, 14, Expected(14, 14, kBlue, raised));
    EXPECT_EQ(GetStockObject(BLACK_PEN), GetCurrentObject(c.dc.m_hDC, OBJ_PEN));
  }
}

TEST(VdxTransparentBitmap, TheBottomLeftColourLetsTheDestinationThrough) {
  // Source 4 x 3: green is transparent (its bottom-left pixel), red is drawn.
  Canvas source(4, 3, kRed);
  source.dc.SetPixel(0, 2, kGreen);
  source.dc.SetPixel(2, 0, kGreen);
  source.dc.SetPixel(3, 1, kGreen);
  source.Release();

  Canvas target(6, 5, kBlue);
  RECT dest = {1, 1, 5, 4};
  POINT from = {0, 0};
  VdxPaintTransparentBitmap(&target.dc, &dest, &source.bitmap, &from);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      COLORREF expected = kBlue;
      const int sx = x - 1, sy = y - 1;
      const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
      const bool transparent = (sx == 0 && sy == 2) || (sx == 2 && sy == 0) || (sx == 3 && sy == 1);
      if (inside && !transparent) expected = kRed;
      EXPECT_EQ(expected, target.dc.GetPixel(x, y)) << "at " << x << "," << y;
    }
  }
  // Part of the source: the transparent colour is still the whole bitmap's
  // bottom-left pixel, and the source origin applies to image and mask alike.
  Canvas partTarget(4, 4, kBlue);
  RECT small = {1, 1, 3, 3};
  POINT inner = {1, 0};  // source columns 1-2, rows 0-1: red, green / red, red
  afxPaintTransparentBitmap(partTarget.dc.m_hDC, small.left, small.top, 2, 2,
                            static_cast<HBITMAP>(source.bitmap.GetSafeHandle()), inner.x, inner.y);
  const COLORREF rows[4][4] = {{kBlue, kBlue, kBlue, kBlue},
                               {kBlue, kRed, kBlue, kBlue},
                               {kBlue, kRed, kRed, kBlue},
                               {kBlue, kBlue, kBlue, kBlue}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(rows[y][x], partTarget.dc.GetPixel(x, y)) << "at " << x << "," << y;
  CGdiObject::DeleteTempMap();
}

TEST(VdxDib, HeaderFormsGiveSizesAndTheStartOfTheBits) {
  std::vector<BYTE> buffer(2048, 0);
  BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(buffer.data());
  auto setInfo = [&](DWORD headerSize, LONG w, LONG h, WORD bits, DWORD used) {
    std::fill(buffer.begin(), buffer.end(), 0);
    BITMAPINFOHEADER* hdr = &info->bmiHeader;
    hdr->biSize = headerSize;
    hdr->biWidth = w;
    hdr->biHeight = h;
    hdr->biPlanes = 1;
    hdr->biBitCount = bits;
    if (headerSize >= 36) hdr->biClrUsed = used;
  };
  struct Case {
    DWORD headerSize;
    WORD bits;
    DWORD used;
    size_t bitsOffset;
  } cases[] = {
      {40, 8, 0, 40 + 1024},  // colours-used 0: a full table of 256
      {40, 8, 16, 40 + 64},
      {40, 4, 0, 40 + 1024},  // made for 8 bits: the same rule whatever the depth
      {40, 24, 0, 40 + 1024},
      {16, 4, 0, 16 + 64},    // a short info header: 2^bits entries
      {16, 24, 0, 16},
  };
  for (const Case& c : cases) {
    setInfo(c.headerSize, 300, 200, c.bits, c.used);
    EXPECT_EQ(buffer.data() + c.bitsOffset, VdxGetDibBitsAddr(info)) << c.headerSize << "/" << c.bits;
    EXPECT_EQ(c.headerSize, VdxGetDibInfoHeaderSize(info));
    EXPECT_EQ(300, VdxGetDibWidth(info));
    EXPECT_EQ(200, VdxGetDibHeight(info));
  }
  // The core form: WORD fields, 3-byte colour entries.
  std::fill(buffer.begin(), buffer.end(), 0);
  BITMAPCOREHEADER* core = reinterpret_cast<BITMAPCOREHEADER*>(buffer.data());
  core->bcSize = 12;
  core->bcWidth = 7;
  core->bcHeight = 9;
  core->bcPlanes = 1;
  core->bcBitCount = 8;
  EXPECT_EQ(buffer.data() + 12 + 768, VdxGetDibBitsAddr(info));
  EXPECT_EQ(7, VdxGetDibWidth(info));
  EXPECT_EQ(9, VdxGetDibHeight(info));
  core->bcBitCount = 24;
  EXPECT_EQ(buffer.data() + 12, VdxGetDibBitsAddr(info));
}

TEST(VdxDib, A256ColourResourceLoadsDescribesAndPaints) {
  CPalette palette;
  HBITMAP dib = VdxLoad256ColorBitmap(GetModuleHandleA(nullptr), IDB_PICTURE, &palette);
  ASSERT_NE(nullptr, dib);
  EXPECT_EQ(nullptr, VdxLoad256ColorBitmap(GetModuleHandleA(nullptr), 4321, &palette));
  BITMAP bm = {};
  EXPECT_EQ(1, VdxGetBitmap(dib, &bm));
  EXPECT_EQ(4, bm.bmWidth);
  EXPECT_EQ(2, bm.bmHeight);
  EXPECT_EQ(8, bm.bmBitsPixel);
  EXPECT_EQ(1, bm.bmPlanes);
  EXPECT_EQ(nullptr, bm.bmBits);
  EXPECT_EQ(0, VdxGetBitmap(nullptr, &bm));

  Canvas c(6, 4, kBlue);
  VdxPaint256ColorBitmap(&c.dc, 1, 1, dib, &palette);
  const COLORREF top[] = {kRed, kGreen, kBlue, kRed}, bottom[] = {kBlue, kBlue, kGreen, kGreen};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(top[x], c.dc.GetPixel(1 + x, 1)) << x;
    EXPECT_EQ(bottom[x], c.dc.GetPixel(1 + x, 2)) << x;
  }
  EXPECT_EQ(kBlue, c.dc.GetPixel(0, 0));
  EXPECT_EQ(kBlue, c.dc.GetPixel(5, 3));

  Canvas part(6, 4, kBlue);
  // Two columns from source x 1 of every line: green then blue on top.
  EXPECT_EQ(nullptr, VdxBitBlt(&part.dc, 0, 0, 2, 2, dib, 1, 0, &palette));  // 24 bits or more: no palette
  EXPECT_EQ(kGreen, part.dc.GetPixel(0, 0));
  EXPECT_EQ(kBlue, part.dc.GetPixel(1, 0));
  EXPECT_EQ(kBlue, part.dc.GetPixel(0, 1));
  EXPECT_EQ(kGreen, part.dc.GetPixel(1, 1));
  EXPECT_EQ(kBlue, part.dc.GetPixel(2, 0));
}

}  // namespace
