// MoxPropertyPage: the page class of the library's sheets (the framework's
// sheet as MoxPropertySheet, and the owner-drawn sheet and wizard). It carries
// the context help, the context menu and the edit commands of MoxDialog,
// forwards Enter and Escape to its sheet, shows, hides and enables the sheet's
// buttons, and answers the wizard notifications with their defaults.
#pragma once
#include "moxcmn_api.h"

class MoxHelp;
class MoxPropertySheet;

class MOX_API MoxPropertyPage : public CPropertyPage {
  DECLARE_DYNAMIC(MoxPropertyPage)
 public:
  MoxPropertyPage(MoxHelp* pHelp, UINT nIDTemplate, UINT nIDCaption);
  MoxPropertyPage(MoxHelp* pHelp, LPCSTR lpszTemplateName, UINT nIDCaption);
  MoxPropertyPage(UINT nIDTemplate, UINT nIDCaption);
  MoxPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption);
  ~MoxPropertyPage() override;

  void SetContextHelp(MoxHelp* pHelp);
  MoxHelp* GetContextHelp() const;
  // The template ID given to the constructor; 0 for a page made from a template name.
  int GetID() const;
  void SetPictureIndex(unsigned int nIndex);
  unsigned int GetPictureIndex() const;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

  // Shows the menu built for the control at the screen point.
  virtual void ShowContextMenu(CMenu& menu, const CWnd* pControl, CPoint point);
  // Wizard notifications: 0 moves to the neighbouring page (Back, Next) or lets
  // the wizard end (Finish); an override answers otherwise to stay or jump.
  virtual LRESULT OnWizardBack();
  virtual LRESULT OnWizardNext();
  virtual BOOL OnWizardFinish();
  // The sheet's button with the ID: shown, hidden, enabled or disabled.
  // FALSE, changing nothing, when the sheet has no such button.
  virtual BOOL ShowButton(int nID);
  virtual BOOL HideButton(int nID);
  virtual BOOL EnableButton(int nID, BOOL bEnable);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

  BOOL isGroupBox(CWnd* pWnd);
  // The first child of the page but the group box whose window holds the
  // screen point, visible or not.
  CWnd* getControlInGroupBox(CWnd* pGroupBox, CPoint point);
  // The first visible child of the page whose window holds the screen point.
  CWnd* getVisibleControl(CPoint point);
  // Tab, and Enter and Escape for the sheet: TRUE when the key was taken.
  BOOL PreTranslateKeyDown(MSG* pMsg);
  // The help ID of a control from the help object's table; 0 without one.
  DWORD DetermineContextHelpID(int nControlID);

  void OnContextMenu(CWnd* pWnd, CPoint point);
  void OnHelpWhatsThis();
  void OnHelpIndex();
  void OnUndo();
  void OnCut();
  void OnCopy();
  void OnPaste();
  void OnClear();
  LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
  BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnSysCommand(UINT nID, LPARAM lParam);

  int m_nHelpControlID;          // the control whose help was asked for last
  int m_nPageID;                 // the template ID, 0 for a template name
  unsigned int m_nPictureIndex;  // the wizard's picture for the page
  MoxHelp* m_pHelp;              // not owned, may be null

  DECLARE_MESSAGE_MAP()

 private:
  friend class MoxPropertySheet;  // stores the help control of its own controls
  // Steps 7 and 8 of the keyboard rules: the Enter of a multi-line field, the
  // page's own keys, then the sheet's pre-translation.
  BOOL TranslateForSheet(MSG* pMsg, CWnd* pSheet);
  // The push button the sheet remembers as its default; null when none.
  HWND SheetDefaultButton() const;
  HWND SheetButton(int nID) const;
  CWnd* FirstChildAt(CPoint point, HWND hSkip, bool bVisibleOnly);
};
