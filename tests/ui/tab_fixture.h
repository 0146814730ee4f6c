// A parent window for tab controls and sheets under test: it hands out a known
// font and a known dialog colour, answers the tab control's notifications
// (optionally with a veto), and helpers read back what is on the display.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "moxcmn.h"

namespace uitest {

// The dialog colour the parent answers WM_CTLCOLORDLG with.
const COLORREF kDialogColour = RGB(0, 128, 128);

class TabParent : public CWnd {
 public:
  TabParent();
  ~TabParent() override;
  BOOL CreateAt(int x, int y, int cx, int cy);

  HFONT m_hFont;     // Tahoma, 11 pixels, normal weight
  CBrush m_brush;    // kDialogColour
  LRESULT m_veto;    // the answer to "the selection is about to change"
  std::vector<UINT> m_codes;  // the notification codes received

 protected:
  LRESULT OnGetFont(WPARAM, LPARAM);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  DECLARE_MESSAGE_MAP()
};

// Text extents in a copy of a font with another weight, as read on the screen.
struct FontMetrics {
  FontMetrics(HFONT hBase, LONG weight);
  int Width(const char* text) const;
  int textHeight;  // the height of "M"
  HFONT hFont;
  ~FontMetrics();
};

// A colour of the window's client area as it is on the display.
COLORREF PixelOf(HWND hWnd, int x, int y);

// The pixels of a client rectangle of the window, row by row.
std::vector<COLORREF> PixelsOf(HWND hWnd, const RECT& rect);

// The pixels of one image of the scroll-arrow strip of the framework.
std::vector<COLORREF> ScrollArrowImage(int nImage, SIZE* pSize);

}  // namespace uitest
