// What the dialog base, the property page and the property sheet share: the
// help keys, the context menu of a control, the edit commands, help requests
// and What's This?, and the closing of what a window has open above it.
// Internal to the library (nothing here is exported).
#pragma once
#include <functional>

#include "moxcmn_api.h"

class MoxDialog;

namespace moxhelp {

// Shift+F1 (help mode at the cursor), Shift+F10 (the focus window's menu from
// the keyboard) and a WM_CONTEXTMENU addressed to another window, all sent on
// to pTarget. TRUE when the message was one of these.
BOOL TranslateHelpKeys(CWnd* pTarget, MSG* pMsg);

// The class name of a window (up to 256 characters).
CString ClassName(HWND hWnd);

typedef std::function<void(CMenu& menu, const CWnd* pControl, CPoint point)> ShowMenu;
// WM_CONTEXTMENU in pContainer: the target is the window given for the
// keyboard form (the menu at the centre of its client area) and the control
// under the point otherwise. Builds the edit and help commands for it and,
// unless the control has no ID, stores its ID and calls show.
void ShowControlMenu(CWnd* pContainer, CWnd* pWnd, CPoint point, int* pHelpControlID, const ShowMenu& show);

// An edit command to the focus window: EM_UNDO only to an edit field or a
// combo box, the others to any window. Nothing without a focus window.
void SendEditCommand(UINT message);

// A WM_HELP request for the control, as the What's This? command makes it,
// sent to pTo. Nothing when the control is missing.
void SendWhatsThis(CWnd* pTo, CWnd* pControl, int nControlID);

// A WM_HELP that names an item sets the help control and help ID: the
// request's context ID, else the table's (lookup). One without an item keeps both.
void StoreHelpRequest(const HELPINFO* pInfo, int* pHelpControlID, UINT* pHelpID,
                      const std::function<DWORD(int)>& lookup);
// Help is shown for a request when the thread has a main window and Shift,
// Ctrl and Alt are all up.
bool MayShowHelp();

// The first step of dismiss(): 1 when nothing is open above the window, else
// what closing the child (or, for the marker, the message box) gave.
int DismissModalChild(MoxDialog* pChild, const std::function<int()>& dismissMessageBox);
// Ends with 0 the first top-level window (in Z order) that pOwner owns.
// FALSE when there is none.
BOOL EndOwnedMessageBox(CWnd* pOwner);

}  // namespace moxhelp
