/*
 * Paints a coloured dot and a line of text in a child window. Show keeps the text as the window's
 * own text and the colour in colour_, then invalidates. OnPaint reads both back and draws the
 * whole client area from them.
 */
#include "views/link_badge.h"

#include "views/server_text.h"

BEGIN_MESSAGE_MAP(LinkBadge, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL LinkBadge::Create(CWnd* parent, const CRect& rect, UINT id) {
  LPCSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
  return CWnd::Create(cls, "", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

void LinkBadge::Show(Link link, const CString& text) {
  CString shown;
  GetWindowText(shown);
  // Repeated calls with the same text and colour cause no repaint.
  if (shown == text && colour_ == LinkColour(link)) return;
  colour_ = LinkColour(link);
  SetWindowText(text);
  Invalidate();
}

// OnPaint fills the background itself, so erasing it first would only flicker.
BOOL LinkBadge::OnEraseBkgnd(CDC*) { return TRUE; }

void LinkBadge::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  const int d = 12;
  const int top = (client.Height() - d) / 2;
  CBrush fill(colour_);
  CBrush* oldBrush = dc.SelectObject(&fill);
  CPen edge(PS_SOLID, 1, RGB(GetRValue(colour_) / 2, GetGValue(colour_) / 2, GetBValue(colour_) / 2));
  CPen* oldPen = dc.SelectObject(&edge);
  ::Ellipse(dc, 2, top, 2 + d, top + d);
  // The old objects go back in because the brush and pen are destroyed before dc is.
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  CFont* font = GetParent()->GetFont();
  CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
  CString text;
  GetWindowText(text);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  CRect line(d + 8, 0, client.right, client.bottom);
  dc.DrawText(text, text.GetLength(), &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  if (oldFont) dc.SelectObject(oldFont);
}
