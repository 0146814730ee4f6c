// "DBEComboBox" layout and drawing: the parts placed for the font's height, the
// frame painted round them, the drop button with its arrow, and the colours of
// the read-only text field.
#include "controls/dbecombo.h"

#include "controls/treecombo.h"
#include "dialogs/vdxutil.h"

#include <algorithm>

namespace moxctl {

namespace {

const int kMinDropDownWidth = 40;
const UINT kPlace = SWP_NOACTIVATE | SWP_NOZORDER;

void Place(HWND hWnd, int x, int y, int cx, int cy) { ::SetWindowPos(hWnd, nullptr, x, y, cx, cy, kPlace); }

int TextHeight(HWND hWnd, const ComboData* data) {
  HDC hDC = ::GetDC(hWnd);
  const int h = ComboTextHeight(hDC, data);
  ::ReleaseDC(hWnd, hDC);
  return h;
}

// A drop-down control is exactly one text line high and at least 40 wide. When
// it is not, it resizes itself (keeping any frame of its own) and returns true:
// the WM_SIZE that follows lays it out.
bool ResizeDropDown(HWND hWnd, int h, int cx, int cy) {
  if (cy == h + 8 && cx >= kMinDropDownWidth) return false;
  RECT window;
  ::GetWindowRect(hWnd, &window);
  // SetWindowPos wants the outer size, so the frame's share is added back: with h 16, a client
  // area of 30 by 30 and a frame of 4 in each direction, the window becomes 44 by 28 and the
  // client area 40 by 24.
  const int frameX = (window.right - window.left) - cx, frameY = (window.bottom - window.top) - cy;
  ::SetWindowPos(hWnd, nullptr, 0, 0, std::max(cx, kMinDropDownWidth) + frameX, h + 8 + frameY,
                 kPlace | SWP_NOMOVE);
  return true;
}

// Relies on ResizeDropDown having returned false, so that cy is h + 8. With h 16 and cx 120, the
// field covers x 3 to 98 and the button x 100 to 118 and y 2 to 22, which leaves the two-pixel
// edge drawn by Paint uncovered.
void LayOutDropDown(HWND hWnd, const ComboData* data, int h, int cx, int cy) {
  Place(data->editWnd, 3, 3, cx - cy - 1, h + 2);
  Place(data->buttonWnd, cx - cy + 4, 2, cy - 6, h + 4);
  POINT corner = {0, h + 8};
  ::ClientToScreen(hWnd, &corner);
  Place(data->listWnd, corner.x, corner.y, cx, data->listHeight);
}

// The list's height makes it end just inside the frame: h + 7 plus cy - h - 9 is cy - 2 for the
// two-pixel sunken edge, and h + 5 plus cy - h - 6 is cy - 1 for the black line.
void LayOutSimple(const ComboData* data, int h, int cx, int cy) {
  if (data->newLook) {
    Place(data->editWnd, 3, 3, cx - 6, h - 1);
    Place(data->listWnd, 2, h + 7, cx - 4, cy - h - 9);
  } else {
    Place(data->editWnd, 2, 2, cx - 4, h - 1);
    Place(data->listWnd, 1, h + 5, cx - 2, cy - h - 6);
  }
}

void FillInset(HDC hDC, RECT rect, int inset, HBRUSH hBrush) {
  ::InflateRect(&rect, -inset, -inset);
  ::FillRect(hDC, &rect, hBrush);
}

void Sunken(HDC hDC, RECT rect) { ::DrawEdge(hDC, &rect, EDGE_SUNKEN, BF_RECT); }

void Black(HDC hDC, const RECT& rect) { ::FrameRect(hDC, &rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))); }

}  // namespace

void LayOut(HWND hWnd, ComboData* data, int cx, int cy) {
  const int h = TextHeight(hWnd, data);
  if (ComboType(data) == DBES_SIMPLE) {
    LayOutSimple(data, h, cx, cy);
    return;
  }
  // SetWindowPos sends WM_SIZE before it returns, so after a resize the parts have already been
  // placed for the new size; placing them here with the old cx and cy would undo that.
  if (!ResizeDropDown(hWnd, h, cx, cy)) LayOutDropDown(hWnd, data, h, cx, cy);
}

void Paint(HWND hWnd, ComboData* data) {
  PAINTSTRUCT ps;
  HDC hDC = ::BeginPaint(hWnd, &ps);
  HBRUSH hWindow = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
  RECT client;
  ::GetClientRect(hWnd, &client);
  if (IsDropDown(data)) {
    if (data->newLook) {
      Sunken(hDC, client);
      FillInset(hDC, client, 2, hWindow);
    } else {
      Black(hDC, client);
      FillInset(hDC, client, 1, hWindow);
    }
  } else {
    const int h = ComboTextHeight(hDC, data);
    const RECT band = {0, 0, client.right, h + 8};
    if (data->newLook) {
      Sunken(hDC, band);
      Sunken(hDC, {0, h + 8, client.right, client.bottom});
      FillInset(hDC, band, 2, hWindow);
    } else {
      Black(hDC, band);
      // Starts one row higher than the sunken frame does, so that both black frames share a line:
      // with h 16 the band's bottom line is row 23, and so is this frame's top.
      Black(hDC, {0, h + 7, client.right, client.bottom});
      FillInset(hDC, band, 1, hWindow);
    }
  }
  ::DeleteObject(hWindow);
  ::EndPaint(hWnd, &ps);
}

void DrawDropButton(const ComboData* data, const DRAWITEMSTRUCT* pItem) {
  RECT rect = pItem->rcItem;
  ::FillRect(pItem->hDC, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
  ::DrawFrameControl(pItem->hDC, &rect, DFC_BUTTON,
                     DFCS_BUTTONPUSH | ((pItem->itemState & ODS_SELECTED) ? DFCS_PUSHED : 0));
  BITMAP bm = {};
  if (!data->arrowBitmap || !::GetObjectA(data->arrowBitmap, sizeof bm, &bm)) return;
  const int x = rect.left + (rect.right - rect.left - bm.bmWidth) / 2;
  const int y = rect.top + (rect.bottom - rect.top - bm.bmHeight) / 2;
  afxPaintTransparentBitmap(pItem->hDC, x, y, bm.bmWidth, bm.bmHeight, data->arrowBitmap, 0, 0);
}

HBRUSH TextFieldColours(const ComboData* data, HDC hDC) {
  const bool highlight = data->hasFocus && !data->droppedDown;
  ::SetTextColor(hDC, ::GetSysColor(highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  ::SetBkColor(hDC, ::GetSysColor(highlight ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // The brush paints the field where there is no text, so it is chosen by the same test as the
  // colour given to SetBkColor. It still belongs to data: the caller must not delete it.
  return highlight ? data->highlightBrush : data->windowBrush;
}

}  // namespace moxctl
