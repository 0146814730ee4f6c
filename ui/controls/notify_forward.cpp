/*
 * Stamps a notification's header with a new sender before sending it, and copies a tree item's
 * text into a caller's buffer or on into a window.
 */
#include "controls/notify_forward.h"

namespace moxctl {

LRESULT ForwardNotify(HWND hTo, HWND hFrom, NMHDR* pHdr) {
  const NMHDR original = *pHdr;
  const LRESULT result = SendNotify(hTo, hFrom, original.code, pHdr);
  *pHdr = original;
  return result;
}

LRESULT SendNotify(HWND hTo, HWND hFrom, UINT nCode, NMHDR* pHdr) {
  pHdr->hwndFrom = hFrom;
  pHdr->idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(hFrom));
  pHdr->code = nCode;
  return ::SendMessageA(hTo, WM_NOTIFY, pHdr->idFrom, reinterpret_cast<LPARAM>(pHdr));
}

void ReadItemText(HWND hTree, HTREEITEM hItem, char* pBuffer, int nSize) {
  pBuffer[0] = '\0';
  TVITEMA item = {};
  item.mask = TVIF_HANDLE | TVIF_TEXT;
  item.hItem = hItem;
  item.pszText = pBuffer;
  item.cchTextMax = nSize;
  ::SendMessageA(hTree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  // Ends the text whatever the tree wrote, so nSize must be at least 1; with 80 the last index is
  // 79.
  pBuffer[nSize - 1] = '\0';
}

void ShowItemText(HWND hTree, HTREEITEM hItem, HWND hField) {
  char text[80];
  ReadItemText(hTree, hItem, text, sizeof text);
  ::SetWindowTextA(hField, text);
}

}  // namespace moxctl
