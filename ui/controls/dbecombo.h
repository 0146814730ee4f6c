// "DBEComboBox" inside: the data block of one combo box and the parts of its
// window procedure, by concern (dbecombo.cpp creation, messages and
// notifications; dbecombo_layout.cpp layout and drawing; dbecombo_input.cpp
// the drop-down, focus, keys and mouse; dbecombo_search.cpp the searches).
#pragma once
#include <windows.h>

#include <commctrl.h>

namespace moxctl {

class SearchIndex;

struct ComboData {
  HWND editWnd;          // the edit field ("IEditControl"), or for DBES_DROPDOWNLIST a "Static" text field
  HWND buttonWnd;        // the owner-drawn drop button; null for DBES_SIMPLE
  HWND listWnd;          // DBES_SIMPLE: the tree view itself, a child; otherwise the drop-down "IBkgndWindow"
  HWND innerTreeWnd;     // the tree view inside the drop-down window; null for DBES_SIMPLE
  HBITMAP arrowBitmap;   // the drop-arrow bitmap; null for DBES_SIMPLE
  BOOL newLook;          // the operating system's major version is above 3
  HFONT font;            // the control's font, or the stock system font when none was set
  BOOL droppedDown;      // the drop-down window is shown
  BOOL tracking;         // the left button went down in the control and has not come up
  BOOL hasFocus;         // the control shows itself as focused
  int listHeight;        // height of the drop-down window: the height given at creation minus 24
  HBRUSH windowBrush;    // solid brush of the window colour
  HBRUSH highlightBrush; // solid brush of the highlight colour
  DWORD style;           // the creation style; its low two bits give the type
  BOOL expanding;        // the control is expanding an item itself: the tree's own expansion notifications stay here
  SearchIndex* searchIndex;  // the texts the searches look at, read from the tree once per change
};

// The control's type (DBES_SIMPLE, DBES_DROPDOWN or DBES_DROPDOWNLIST; 0 counts as DBES_DROPDOWN).
int ComboType(const ComboData* data);
bool IsDropDown(const ComboData* data);  // either of the two drop-down types
// The tree view itself, whatever window carries it.
HWND ComboTree(const ComboData* data);
// The height of the text "Aj" in the control's font.
int ComboTextHeight(HDC hDC, const ComboData* data);

// dbecombo_layout.cpp
void LayOut(HWND hWnd, ComboData* data, int cx, int cy);
void Paint(HWND hWnd, ComboData* data);
void DrawDropButton(const ComboData* data, const DRAWITEMSTRUCT* pItem);
HBRUSH TextFieldColours(const ComboData* data, HDC hDC);

// dbecombo_input.cpp
LRESULT ShowDropDown(HWND hWnd, ComboData* data, BOOL show);
// Hides an open list without moving the focus (the focus is leaving).
void HideList(ComboData* data);
// Lets the drop-down tree lay itself out and draw (while shown) or not (while hidden).
void KeepTreeDrawn(const ComboData* data, BOOL drawn);
void RepaintField(const ComboData* data);
void OnSetFocus(ComboData* data);
void OnKillFocus(HWND hWnd, ComboData* data, HWND hNewFocus);
void OnEditKillFocus(ComboData* data);
void OnLButtonDown(HWND hWnd, ComboData* data, POINT point);
void OnMouseMove(HWND hWnd, ComboData* data, POINT point);
void OnCancelMode(HWND hWnd, ComboData* data);

// dbecombo_search.cpp
LRESULT SelectString(ComboData* data, int start, const char* text);
LRESULT FindStringExact(ComboData* data, int start, const char* text);

}  // namespace moxctl
