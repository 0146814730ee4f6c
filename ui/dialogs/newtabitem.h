// CNewTabItem: one tab of a CNewTabControl, which owns it: the caption, where
// the tab is drawn, and its full width once measured.
#pragma once
#include "moxcmn_api.h"

class MOX_API CNewTabItem {
 public:
  explicit CNewTabItem(LPCSTR lpszCaption);

  // Draws the tab in its rectangle, enlarged by the selection inflation when
  // selected; a tab narrower than its full width gets a torn right edge.
  void Draw(CDC* pDC, CFont* pFont, BOOL bSelected) const;
  // Narrower than its full width: cut at the control's clipping limit.
  BOOL IsClipped() const { return m_rect.Width() < m_nFullWidth; }

  CString m_strCaption;
  CRect m_rect;      // client coordinates; all zeros when the tab is not shown
  CRect m_rectPrev;  // the rectangle before the last stacked layout
  int m_nFullWidth;  // caption width plus margins; -1 until measured
};

// The current tab is drawn this much larger on every side.
const int kMoxTabSelectionInflate = 2;
