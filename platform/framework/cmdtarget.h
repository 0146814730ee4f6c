// CCmdTarget: the root of every class with a message map. It finds the handler
// of a command or notification in its class's map chain and calls it.
#pragma once
#include "framework/msgmap.h"
#include "framework/object.h"

// Filled by OnCmdMsg instead of calling the handler, to ask whether one exists.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  AFX_PMSG pfn;
};


class FW_API CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget();
  ~CCmdTarget() override;

  // Routes command nID with notification code nCode (CN_COMMAND, BN_CLICKED, ...)
  // through the message map. With pHandlerInfo set, only reports whether a
  // handler exists and which. pExtra, for notifications, is the NMHDR and the
  // place of the result (an AFX_NOTIFY).
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The first entry of the map chain for window message nMessage, or null.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage) const;
  // The first WM_COMMAND (or WM_NOTIFY) entry for code nCode and control nID, or null.
  const AFX_MSGMAP_ENTRY* FindCommandEntry(UINT nMessage, UINT nCode, UINT nID) const;

 protected:
  static const AFX_MSGMAP* PASCAL GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

// What OnCmdMsg receives in pExtra for a notification.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};
