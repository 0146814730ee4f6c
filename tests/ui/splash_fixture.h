// What the splash and about box tests share: a test clock, the sample
// picture's pixels, and a measure of the text drawn in an area.
#pragma once
#include "moxcmn.h"

namespace splashtest {

const int kPictureWidth = 480;
const int kPictureHeight = 320;

// The clock the tests give the splash thread, in milliseconds.
extern volatile DWORD g_now;
DWORD WINAPI FakeTicks();

void UseSamplePicture(MoxSplashBase& box);

// The 256-colour sample picture as its resource holds it.
class Picture {
 public:
  Picture();
  COLORREF At(int x, int y) const;

 private:
  const BYTE* m_pDib;
};

// The dark (text) pixels of an area: how many, and the rectangle around them.
struct Ink {
  int dark = 0;
  CRect bounds;
};
Ink InkIn(HDC hDC, const CRect& area);

}  // namespace splashtest
