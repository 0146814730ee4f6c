// The badge beside the server picker: a dot in the colour of the selected
// server's connection state and a line that says it.
#pragma once
#include "model/server_model.h"

class LinkBadge : public CWnd {
 public:
  BOOL Create(CWnd* parent, const CRect& rect, UINT id);
  void Show(Link link, const CString& text);

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF colour_ = RGB(140, 140, 140);
};
