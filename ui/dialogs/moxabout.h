// MoxAbout: the console's about box: the picture and the information panel in
// a captioned, centred modal dialog, and a 350 x 60 strip that scrolls content
// the console drew once, one row every 54 ms, wrapping around. A click in the
// strip stops or restarts it, Ctrl+click pauses it; Ctrl+S and Ctrl+F do the same.
#pragma once
#include "dialogs/moxsplashbase.h"

class MOX_API MoxAbout : public MoxSplashBase {
 public:
  explicit MoxAbout(CWnd* pParent = nullptr);
  ~MoxAbout() override;  // frees the content bitmap

  // A memory DC holding a white content bitmap 350 pixels wide and nHeight
  // (at least 60) high, with the information panel's text at its top. The
  // rectangle is the whole content, the position the line below the text.
  // Null, with the earlier content kept, when the bitmap cannot be made.
  CDC* GetDrawSpace(int nHeight, CRect& rRect, CPoint& rPosition);
  // Takes the drawing space back; the strip scrolls from then on.
  void SetDrawSpace(CDC* pDC);

  BOOL OnInitDialog() override;  // places the window, sets its title, starts the timers

 protected:
  void OnTimer(UINT_PTR nIDEvent);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);

  CBitmap m_bmpContent;
  BOOL m_bReady;      // the drawing space came back
  BOOL m_bScrolling;
  BOOL m_bPaused;
  int m_nScrollPos;   // the content row at the top of the strip
  int m_nContentHeight;
  BOOL m_bStill;      // the user stopped the strip

  DECLARE_MESSAGE_MAP()

 private:
  void OnStripClick(UINT nFlags, CPoint point);
  // Stops a moving strip or restarts a still one, clears the strip and shows its frame.
  void ToggleStrip();
  // Copies the strip's frame from the content at the scroll position to row y.
  void DrawFrame(CDC* pDC, int y);
  void ReleaseDrawSpace();

  CDC* m_pDrawDC;  // the drawing space until it comes back
};
