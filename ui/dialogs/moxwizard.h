// MoxWizardSheet: CNewPropertySheet in wizard mode, with a picture column left
// of the pages: a background inside a sunken frame and, centred on it, the
// picture the active page chooses (its picture index), each in a 256-colour
// form drawn through its own palette and a low-colour form for displays of 16
// colours or fewer. It adds the context help of the library and the
// modal-child chain. MoxWizardPage is its page class, able to jump to any page.
#pragma once
#include "dialogs/newsheet.h"

class MoxDialog;
class MoxHelp;

class MOX_API MoxWizardSheet : public CNewPropertySheet {
  DECLARE_DYNAMIC(MoxWizardSheet)
 public:
  MoxWizardSheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  MoxWizardSheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~MoxWizardSheet() override;

  // The background: bitmap nLowColorID and the 256-colour DIB n256ColorID of the module.
  void SetBackgroundBitmap(HINSTANCE hInstance, UINT nLowColorID, UINT n256ColorID);
  // The pictures: pair i is (low-colour bitmap, 256-colour DIB) of picture i.
  // A missing resource draws nothing in its place.
  void SetBlit(HINSTANCE hInstance, int nCount, const UINT (*pIDPairs)[2]);
  // Shows the page at the index; the buttons stay as they are. FALSE for an
  // index that names no page, or a page that refuses.
  BOOL GoToPage(int nPage);
  void SetContextHelp(MoxHelp* pHelp) { m_pHelp = pHelp; }
  // The first visible child of the sheet whose window holds the screen point.
  CWnd* getVisibleControl(CPoint point);

  // "What's This?" and "Help Topics" for the control at the screen point.
  virtual void ShowContextMenu(CWnd* pControl, int x, int y);
  // Closes the innermost open window first, then the wizard: 1 when the
  // wizard was cancelled, 0 when a marked message box could not be found.
  virtual int dismiss();
  virtual int dismissMessageBox();
  virtual void setModalChild(MoxDialog* pChild);
  virtual MoxDialog* getModalChild();

 protected:
  void OnPaint();
  void OnPaletteChanged(CWnd* pFocusWnd);
  void OnDestroy();
  void OnHelpIndex();
  void OnHelpWhatsThis();
  void OnContextMenu(CWnd* pWnd, CPoint point);

  CPalette m_paletteBackground;
  CPalette* m_pPicturePalettes;   // owned, one per picture
  HPALETTE m_hSavedPalette;       // selected before the first picture was drawn
  HBITMAP m_hBackground256;       // packed DIB of the resource
  HBITMAP m_hBackgroundLow;       // owned
  HBITMAP* m_phPictures256;       // owned array of packed DIBs
  HBITMAP* m_phPicturesLow;       // owned array of owned bitmaps
  int m_nPictures;
  MoxHelp* m_pHelp;               // not owned, may be null
  MoxDialog* m_pModalChild;       // null, a child dialog, or MOX_MESSAGEBOX_CHILD

  DECLARE_MESSAGE_MAP()

 private:
  void CommonConstruct();
  // The active page's picture, the last one for an index beyond it; -1 when none.
  int PictureIndex() const;
  void FreePictures();
  void DrawPictures(CDC* pDC, const CRect& frame, int nPicture);
};

class MOX_API MoxWizardPage : public MoxPropertyPage {
  DECLARE_DYNAMIC(MoxWizardPage)
 public:
  MoxWizardPage(UINT nIDTemplate, UINT nIDCaption);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The sheet's GoToPage; FALSE outside a wizard sheet.
  BOOL GoToPage(int nPage);
};
