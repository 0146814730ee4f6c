// The window classes moxcmn registers when it is loaded, for any window of the
// process to create: "DBEComboBox", a combo box whose list is a tree view;
// "IBkgndWindow", the window that carries that tree when it drops down; and
// "IEditControl", an edit field that can hand its input to its parent. Their
// private messages and styles, and their exported window procedures.
#pragma once
#include "moxcmn_api.h"

#include <commctrl.h>

#define DBECOMBOBOX_CLASS "DBEComboBox"
#define IBKGNDWINDOW_CLASS "IBkgndWindow"
#define IEDITCONTROL_CLASS "IEditControl"

// "IBkgndWindow": wParam = the combo box's edit or text field (whose parent is
// the combo box); returns the tree view inside the window.
#define IBKM_SETPARTNER 0x5B0
// "IBkgndWindow": lParam = the combo box's creation style; returns 0.
#define IBKM_SETCOMBOSTYLE 0x5B3
// "IEditControl": wParam non-zero hands keys, characters and left-button
// presses of every "IEditControl" of the process to its parent; returns 0.
#define IECM_SETFORWARD 0x5B2

// "DBEComboBox" styles. The low two bits give the type; a type of 0 behaves as
// DBES_DROPDOWN.
#define DBES_SIMPLE 0x0001        // edit field above a tree that is always shown
#define DBES_DROPDOWN 0x0002      // edit field, drop button, tree in a drop-down window
#define DBES_DROPDOWNLIST 0x0003  // read-only text field, drop button, drop-down tree
#define DBES_HASBUTTONS 0x0004    // the tree shows expand buttons
#define DBES_HASLINES 0x0008      // the tree shows lines
#define DBES_AUTOHSCROLL 0x0040   // the edit field scrolls horizontally
#define DBES_TRACKSELECT 0x0100   // while the left button is held in the open list, the item under it is selected
#define DBES_LINESATROOT 0x1000   // the tree shows lines at the root
// WS_VSCROLL and WS_HSCROLL go to the tree.

// "DBEComboBox" messages. Those that name a TVM_ message are that tree-view
// message, passed unchanged to the tree; they return its result.
#define DBECM_LIMITTEXT 0xC141        // wParam = limit: EM_LIMITTEXT of the edit field
#define DBECM_ENSUREVISIBLE 0xC143    // TVM_ENSUREVISIBLE
#define DBECM_GETCOUNT 0xC146         // TVM_GETCOUNT
#define DBECM_INSERTITEM 0xC14A       // TVM_INSERTITEM
// wParam = start, lParam = text: selects the first item whose text and the
// search text agree as far as the shorter goes (ignoring case), among the items
// of the tree's first visible item's level (its siblings, from the first);
// returns its position among them, or -1. As with CB_SELECTSTRING, start is the
// position of the item before the first one searched (-1: from the first);
// when nothing matches the search wraps round to the first and ends at start. A
// start beyond the last item finds nothing.
#define DBECM_SELECTSTRING 0xC14D
#define DBECM_SHOWDROPDOWN 0xC14F     // wParam = show: opens or closes the drop-down list; returns 1
// Like DBECM_SELECTSTRING, but the whole text must match (ignoring case); returns
// the item without selecting it, or 0.
#define DBECM_FINDSTRINGEXACT 0xC158
#define DBECM_SORTCHILDRENCB 0xC162   // TVM_SORTCHILDRENCB
#define DBECM_SORTCHILDREN 0xC163     // TVM_SORTCHILDREN
#define DBECM_HITTEST 0xC164          // TVM_HITTEST
#define DBECM_SELECTITEM 0xC165       // TVM_SELECTITEM
#define DBECM_EXPAND 0xC166           // TVM_EXPAND
#define DBECM_DELETEITEM 0xC167       // TVM_DELETEITEM
#define DBECM_GETVISIBLECOUNT 0xC168  // TVM_GETVISIBLECOUNT
#define DBECM_SETITEM 0xC169          // TVM_SETITEM
#define DBECM_GETITEM 0xC16A          // TVM_GETITEM
#define DBECM_GETNEXTITEM 0xC16B      // TVM_GETNEXTITEM
#define DBECM_GETITEMRECT 0xC16C      // TVM_GETITEMRECT
#define DBECM_GETINDENT 0xC16D        // TVM_GETINDENT
#define DBECM_GETIMAGELIST 0xC16E     // TVM_GETIMAGELIST
#define DBECM_SETIMAGELIST 0xC16F     // TVM_SETIMAGELIST

extern "C" {
// The window procedures of the three classes.
MOX_API LRESULT CALLBACK dbecWinProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
MOX_API LRESULT CALLBACK IBkWinProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
MOX_API LRESULT CALLBACK IEditProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Returns 1. A client calls it to make sure that the library, and so its window
// classes, are loaded.
MOX_API int EnableTreeListCombo();
}
