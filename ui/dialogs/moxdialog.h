// MoxDialog: the dialog base of the console and of the client agent: the
// caption's help button, F1 / Shift+F1 / Shift+F10, the right-button menu with
// "What's This?", "Help Topics" and the edit commands, and the modal-child chain
// through which a stack of open dialogs and message boxes is closed from outside.
#pragma once
#include "moxcmn_api.h"

class MoxHelp;

// The modal child marker of an open message box owned by the dialog.
#define MOX_MESSAGEBOX_CHILD (reinterpret_cast<MoxDialog*>(-1))

// Commands of the context menu.
#define ID_MOX_WHATS_THIS 32802
#define ID_MOX_HELP_TOPICS 57666
#define ID_MOX_UNDO 57643
#define ID_MOX_CUT 57635
#define ID_MOX_COPY 57634
#define ID_MOX_PASTE 57637
#define ID_MOX_CLEAR 57632

class MOX_API MoxDialog : public CDialog {
  DECLARE_DYNAMIC(MoxDialog)
 public:
  MoxDialog(UINT nIDTemplate, MoxHelp* pHelp, CWnd* pParent);
  MoxDialog(UINT nIDTemplate, CWnd* pParent);
  ~MoxDialog() override;

  void SetHelpContext(const MoxHelp* pHelp) { m_pHelp = const_cast<MoxHelp*>(pHelp); }
  MoxHelp* GetHelpContext() const { return m_pHelp; }
  int GetID() const { return m_nDialogID; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;

  // Closes the innermost open window first, then each dialog outwards: 1 when
  // this dialog was cancelled, 0 when a marked message box could not be found.
  virtual int dismiss();
  // Ends the first top-level window this dialog owns with 0: 1, or 0 when none.
  virtual int dismissMessageBox();
  virtual void setModalChild(MoxDialog* pChild);
  virtual MoxDialog* getModalChild();
  // Shows the menu built for the control at the screen point.
  virtual void ShowContextMenu(CMenu& menu, const CWnd* pControl, CPoint point);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The help ID of a control from the help object's table; 0 without one.
  DWORD DetermineContextHelpID(int nControlID);

  void OnHelpWhatsThis();
  void OnHelpIndex();
  void OnUndo();
  void OnCut();
  void OnCopy();
  void OnPaste();
  void OnClear();
  LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
  void OnContextMenu(CWnd* pWnd, CPoint point);
  BOOL OnHelpInfo(HELPINFO* pHelpInfo);

  int m_nHelpControlID;       // the control whose help was asked for last
  int m_nDialogID;            // the template ID
  MoxHelp* m_pHelp;           // not owned, may be null
  MoxDialog* m_pModalChild;   // null, a child dialog, or MOX_MESSAGEBOX_CHILD

  DECLARE_MESSAGE_MAP()

 private:
  void CommonConstruct(UINT nIDTemplate);
};

// The edit block of a context menu (Undo, Cut, Copy, Paste, Clear and two
// separators) for an edit field or the edit field of a combo box, states from
// the field; all grayed when the control is disabled. Nothing for other controls.
MOX_API void MoxAppendEditCommands(CMenu& menu, CWnd* pControl);
// The two help items, both enabled.
MOX_API void MoxAppendHelpCommands(CMenu& menu);
