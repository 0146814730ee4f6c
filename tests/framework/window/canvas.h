// A bitmap compatible with the screen, selected into a memory DC and filled
// with one colour: a surface for drawing tests that read the pixels back.
#pragma once
#include "framework/framework.h"

namespace uitest {

struct Canvas {
  CDC dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
  Canvas(int cx, int cy, COLORREF fill = RGB(255, 255, 255)) {
    CClientDC screen(nullptr);
    dc.CreateCompatibleDC(&screen);
    bitmap.CreateCompatibleBitmap(&screen, cx, cy);
    old = dc.SelectObject(&bitmap);
    CRect all(0, 0, cx, cy);
    dc.FillSolidRect(&all, fill);
  }
  // Takes the bitmap out of the DC, so that another DC may select it.
  void Release() {
    if (old) dc.SelectObject(old);
    old = nullptr;
  }
  ~Canvas() { Release(); }
};

}  // namespace uitest
