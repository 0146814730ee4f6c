// What the drop-down window and the combo box share: handing a tree's
// notification on as if they had sent it, and reading a tree item's text (for
// the combo box's field and its searches).
#pragma once
#include <windows.h>

#include <commctrl.h>

namespace moxctl {

// Sends the notification to hTo with hFrom and its control ID as the sender.
// The record is the tree's own, so what the receiver writes into it (display
// information, for one) reaches the tree; the original sender is put back
// afterwards. Returns the receiver's answer.
LRESULT ForwardNotify(HWND hTo, HWND hFrom, NMHDR* pHdr);

// Sends a record the control made itself, with hFrom and its control ID as the
// sender and the given code.
LRESULT SendNotify(HWND hTo, HWND hFrom, UINT nCode, NMHDR* pHdr);

// Reads the item's text into the buffer (cut to fit; empty when the tree has no such item).
void ReadItemText(HWND hTree, HTREEITEM hItem, char* pBuffer, int nSize);

// Sets the field's text to the item's text (at most 79 characters).
void ShowItemText(HWND hTree, HTREEITEM hItem, HWND hField);

}  // namespace moxctl
