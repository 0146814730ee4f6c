/*
 * Lets tests compare the splash on screen with its source: the clock they advance by hand, the
 * sample bitmap's own pixels, and a dark-pixel count for text.
 */
#include "splash_fixture.h"

#include "res/splash_ids.h"

namespace splashtest {

volatile DWORD g_now = 500000;

DWORD WINAPI FakeTicks() { return g_now; }

void UseSamplePicture(MoxSplashBase& box) {
  box.SetPicture(MoxGetInstanceHandle(), IDB_MOX_SAMPLE_256, IDB_MOX_SAMPLE_16);
}

Picture::Picture() {
  HINSTANCE hModule = MoxGetInstanceHandle();
  HRSRC hRes = FindResourceA(hModule, MAKEINTRESOURCEA(IDB_MOX_SAMPLE_256), MAKEINTRESOURCEA(2));
  m_pDib = static_cast<const BYTE*>(LockResource(LoadResource(hModule, hRes)));
}

// An 8-bit bottom-up DIB with a 40-byte header and a full colour table.
COLORREF Picture::At(int x, int y) const {
  const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(m_pDib + 40);
  // The pixel bytes follow the header and 256 four-byte colours, so they start at offset 40 + 1024
  // = 1064.
  const BYTE* bits = m_pDib + 40 + 256 * sizeof(RGBQUAD);
  const int stride = (kPictureWidth + 3) & ~3;
  // Rows are stored last first: y = 0 reads row 319, at byte 319 * 480 = 153120.
  const RGBQUAD& c = table[bits[(kPictureHeight - 1 - y) * stride + x]];
  return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

Ink InkIn(HDC hDC, const CRect& area) {
  Ink ink;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const COLORREF c = GetPixel(hDC, x, y);
      // One channel of 128 or more rules a pixel out, as does the CLR_INVALID that GetPixel gives
      // outside the clip region.
      if (GetRValue(c) >= 128 || GetGValue(c) >= 128 || GetBValue(c) >= 128) continue;
      const CRect pixel(x, y, x + 1, y + 1);
      if (ink.dark++ == 0)
        ink.bounds = pixel;
      else
        ink.bounds |= pixel;
    }
  return ink;
}

}  // namespace splashtest
