#include "dialogs/newtabitem.h"

#include <algorithm>

namespace {

// The torn edge of a clipped tab: strokes of 3 pixels that sway right and
// back left, one period every four strokes.
const int kTornStroke = 3;
const int kTornSway[4] = {0, 1, 0, -1};

}  // namespace

CNewTabItem::CNewTabItem(LPCSTR lpszCaption) : m_strCaption(lpszCaption), m_nFullWidth(-1) {}

void CNewTabItem::Draw(CDC* pDC, CFont* pFont, BOOL bSelected) const {
  CRect r = m_rect;
  if (bSelected) r.InflateRect(kMoxTabSelectionInflate, kMoxTabSelectionInflate);
  const bool clipped = IsClipped() != FALSE;

  CPen highlight(PS_SOLID, 0, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  CPen shadow(PS_SOLID, 0, ::GetSysColor(COLOR_BTNSHADOW));
  CPen text(PS_SOLID, 0, ::GetSysColor(COLOR_BTNTEXT));
  CPen* pOldPen = pDC->SelectObject(&highlight);
  pDC->MoveTo(r.left, r.bottom - 1);
  pDC->LineTo(r.left, r.top + 2);
  pDC->LineTo(r.left + 2, r.top);
  pDC->LineTo(r.right - 1, r.top);

  pDC->SelectObject(&shadow);
  if (clipped) {
    int stroke = 0;
    for (int y = r.top; y < r.bottom; y += kTornStroke, ++stroke) {
      const int x = r.right + kTornSway[stroke % 4];
      pDC->MoveTo(x, y);
      pDC->LineTo(x, std::min(y + kTornStroke, static_cast<int>(r.bottom)));
    }
  } else {
    pDC->LineTo(r.right - 1, r.bottom);
    pDC->SelectObject(&text);
    pDC->MoveTo(r.right, r.top + 2);
    pDC->LineTo(r.right, r.bottom);
  }

  CFont* pOldFont = pFont && pFont->GetSafeHandle() ? pDC->SelectObject(pFont) : nullptr;
  const CSize extent = pDC->GetTextExtent(m_strCaption, m_strCaption.GetLength());
  // A clipped tab places its caption as if it were whole, so that it is cut, not squeezed.
  const int width = clipped ? m_nFullWidth : m_rect.Width();
  const int x = m_rect.left + width / 2 - extent.cx / 2;
  const int y = r.top + r.Height() / 2 - extent.cy / 2;
  pDC->ExtTextOut(x, y, ETO_CLIPPED, &r, m_strCaption, m_strCaption.GetLength(), nullptr);
  if (pOldFont) pDC->SelectObject(pOldFont);
  pDC->SelectObject(pOldPen);
}
