/*
 * Looks up handlers in message maps, static entry tables linked from class to base class. Both
 * finders start at the table GetMessageMap returns and move towards the base, so a derived class's
 * entry is found before a base one. OnCmdMsg turns a command or notification into such a lookup,
 * then calls or reports the handler.
 */
#include "framework/cmdtarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() {}
CCmdTarget::~CCmdTarget() {}

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  // The null base link ends every walk up the chain here.
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      // A registered message's number is read through pnRegistered at lookup time; the zero test
      // keeps an unset number from matching.
      if (e->nMessage == FW_REGISTERED_MESSAGE) {
        if (*e->pnRegistered == nMessage && nMessage != 0) return e;
      } else if (e->nMessage == nMessage && e->nID == 0 && nMessage != WM_COMMAND && nMessage != WM_NOTIFY) {
        return e;
      }
    }
  }
  return nullptr;
}

// nID to nLastID is an inclusive range: an entry for 100 to 110 takes 105.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindCommandEntry(UINT nMessage, UINT nCode, UINT nID) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
      if (e->nMessage == nMessage && e->nCode == nCode && e->nID <= nID && nID <= e->nLastID) return e;
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  const bool notify = pExtra != nullptr;
  const UINT message = notify ? WM_NOTIFY : WM_COMMAND;
  // Negative notification codes wrap in the cast, so -2 is compared as 0xFFFFFFFE.
  const AFX_MSGMAP_ENTRY* e = FindCommandEntry(message, static_cast<UINT>(nCode), nID);
  if (!e) return FALSE;
  if (pHandlerInfo) {
    pHandlerInfo->pTarget = this;
    pHandlerInfo->pfn = e->pfn;
    return TRUE;
  }
  if (notify) {
    AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(pExtra);
    *n->pResult = e->pfn(this, WM_NOTIFY, nID, reinterpret_cast<LPARAM>(n->pNMHDR));
  } else {
    e->pfn(this, WM_COMMAND, MAKEWPARAM(nID, nCode), 0);
  }
  return TRUE;
}
