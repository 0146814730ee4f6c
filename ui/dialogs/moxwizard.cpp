/*
 * Runs a property sheet as a wizard with a picture column beside the pages, and gives context help
 * for the sheet's own controls. SetBackgroundBitmap and SetBlit load each picture in two forms;
 * OnPaint draws the frame and calls DrawPictures, which takes the form that suits the display and
 * the picture chosen by PictureIndex. The pictures last no longer than the window, as OnDestroy
 * frees them. For help, OnContextMenu stores the control's number in the active page, and
 * OnHelpWhatsThis reads it back when the menu command arrives.
 */
#include "dialogs/moxwizard.h"

#include <algorithm>

#include "dialogs/moxcontexthelp.h"
#include "dialogs/moxdialog.h"
#include "dialogs/moxhelp.h"
#include "dialogs/sheetseams_internal.h"
#include "dialogs/vdxutil.h"

namespace {

// The picture frame, in the active page's dialog units.
const CRect kFrameDlu(5, 5, 70, 205);
// Displays of this many bits per pixel or fewer get the low-colour forms.
const int kLowColorBits = 4;

// Where a picture goes along one side of the frame: centred when it is
// smaller, else filling the frame with its middle part.
struct Span {
  int dest, source, size;
};
// A picture of 60 in a frame of 100 that starts at 10 gives dest 30, source 0, size 60. One of 160
// gives dest 10, source 30, size 100, so 30 pixels are cut off at either end.
Span Place(int frameStart, int frameSize, int pictureSize) {
  if (pictureSize < frameSize) return {frameStart + (frameSize - pictureSize) / 2, 0, pictureSize};
  return {frameStart, (pictureSize - frameSize) / 2, frameSize};
}

CSize BitmapSize(HBITMAP hBitmap) {
  BITMAP bm = {};
  ::GetObjectA(hBitmap, sizeof bm, &bm);
  return CSize(bm.bmWidth, bm.bmHeight);
}

// The page's help control, which the wizard sets for its own controls: named
// through a derived class, the member can be reached in any page.
struct PageAccess : MoxPropertyPage {
  // The pointer to a protected member must be formed by naming the derived class, yet its type is
  // that of MoxPropertyPage, so it works on pages that are no PageAccess.
  static int MoxPropertyPage::*HelpControl() { return &PageAccess::m_nHelpControlID; }
};
void SetHelpControl(MoxPropertyPage* pPage, int nID) { pPage->*PageAccess::HelpControl() = nID; }
int HelpControl(const MoxPropertyPage* pPage) { return pPage->*PageAccess::HelpControl(); }

}  // namespace

IMPLEMENT_DYNAMIC(MoxWizardSheet, CNewPropertySheet)

BEGIN_MESSAGE_MAP(MoxWizardSheet, CNewPropertySheet)
  ON_WM_PAINT()
  ON_WM_PALETTECHANGED()
  ON_WM_DESTROY()
  ON_COMMAND(ID_MOX_HELP_TOPICS, OnHelpIndex)
  ON_COMMAND(ID_MOX_WHATS_THIS, OnHelpWhatsThis)
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

MoxWizardSheet::MoxWizardSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CNewPropertySheet(nIDCaption, pParentWnd, iSelectPage) {
  CommonConstruct();
}

MoxWizardSheet::MoxWizardSheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CNewPropertySheet(pszCaption, pParentWnd, iSelectPage) {
  CommonConstruct();
}

// SetWizardMode must run after the base constructor, whose own CommonConstruct clears the mode.
// The handles and the count must be null before SetBackgroundBitmap or SetBlit runs, since both
// free what they find.
void MoxWizardSheet::CommonConstruct() {
  SetWizardMode();
  m_pPicturePalettes = nullptr;
  m_hSavedPalette = nullptr;
  m_hBackground256 = m_hBackgroundLow = nullptr;
  m_phPictures256 = m_phPicturesLow = nullptr;
  m_nPictures = 0;
  m_pHelp = nullptr;
  m_pModalChild = nullptr;
}

MoxWizardSheet::~MoxWizardSheet() {
  // Destroyed here, while the object is still a MoxWizardSheet, so that WM_DESTROY reaches this
  // class's OnDestroy; from the base destructor it would not. FreePictures then serves a sheet
  // whose window was not made, and finds nothing left after OnDestroy.
  if (m_hWnd) DestroyWindow();
  FreePictures();
}

// Pictures.

void MoxWizardSheet::SetBackgroundBitmap(HINSTANCE hInstance, UINT nLowColorID, UINT n256ColorID) {
  m_paletteBackground.DeleteObject();
  if (m_hBackgroundLow) ::DeleteObject(m_hBackgroundLow);
  m_hBackground256 = VdxLoad256ColorBitmap(hInstance, n256ColorID, &m_paletteBackground);
  m_hBackgroundLow = ::LoadBitmapA(hInstance, MAKEINTRESOURCEA(static_cast<WORD>(nLowColorID)));
}

void MoxWizardSheet::SetBlit(HINSTANCE hInstance, int nCount, const UINT (*pIDPairs)[2]) {
  // FreePictures also deletes the low-colour background, so its handle is hidden during the call
  // and put back. A call without pictures thus clears the old ones and keeps the background.
  const HBITMAP hBackgroundLow = m_hBackgroundLow;
  m_hBackgroundLow = nullptr;  // the background is not one of the pictures
  FreePictures();
  m_hBackgroundLow = hBackgroundLow;
  if (nCount <= 0 || !pIDPairs) return;
  m_nPictures = nCount;
  m_phPictures256 = new HBITMAP[nCount];
  m_phPicturesLow = new HBITMAP[nCount];
  m_pPicturePalettes = new CPalette[nCount];
  for (int i = 0; i < nCount; ++i) {
    m_phPictures256[i] = VdxLoad256ColorBitmap(hInstance, pIDPairs[i][1], &m_pPicturePalettes[i]);
    m_phPicturesLow[i] = ::LoadBitmapA(hInstance, MAKEINTRESOURCEA(static_cast<WORD>(pIDPairs[i][0])));
  }
}

// Clearing the pointers and the count lets this run twice, and makes PictureIndex answer -1, which
// keeps DrawPictures away from the arrays. The 256-colour handles are resource data and are not
// deleted.
void MoxWizardSheet::FreePictures() {
  if (m_hBackgroundLow) ::DeleteObject(m_hBackgroundLow);
  m_hBackgroundLow = nullptr;
  for (int i = 0; i < m_nPictures; ++i)
    if (m_phPicturesLow[i]) ::DeleteObject(m_phPicturesLow[i]);
  delete[] m_phPictures256;
  delete[] m_phPicturesLow;
  delete[] m_pPicturePalettes;
  m_phPictures256 = m_phPicturesLow = nullptr;
  m_pPicturePalettes = nullptr;
  m_nPictures = 0;
}

int MoxWizardSheet::PictureIndex() const {
  const MoxPropertyPage* pPage = GetActivePage();
  if (!pPage || m_nPictures == 0) return -1;
  // AddPage gives a page its position as picture index, so with 3 pictures the fourth page has
  // index 3 and shows picture 2, unless another index was set.
  return static_cast<int>(std::min(pPage->GetPictureIndex(), static_cast<unsigned>(m_nPictures - 1)));
}

// Jumping.

BOOL MoxWizardSheet::GoToPage(int nPage) {
  if (!m_hWnd || !GetPage(nPage) || !GetActivePage()) return FALSE;
  // In wizard mode this calls neither OnKillActive nor OnOK on the page being left. StepToPage
  // returns nothing, so success is read from the active index.
  StepToPage(nPage);
  return GetActiveIndex() == nPage;
}

// Painting.

void MoxWizardSheet::OnPaint() {
  // Made even when nothing is drawn: CPaintDC validates the window, without which WM_PAINT would
  // keep coming.
  CPaintDC dc(this);
  MoxPropertyPage* pPage = GetActivePage();
  if (!pPage || !pPage->m_hWnd) return;
  const CRect page = ActivePageRect();
  CRect client;
  GetClientRect(&client);
  CRect frame = kFrameDlu;
  pPage->MapDialogRect(&frame);

  // The etched separator under the page.
  CPen highlight(PS_SOLID, 0, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  CPen shadow(PS_SOLID, 0, ::GetSysColor(COLOR_BTNSHADOW));
  CPen* pOldPen = dc.SelectObject(&highlight);
  dc.MoveTo(frame.left, page.bottom + 1);
  dc.LineTo(client.right - frame.left, page.bottom + 1);
  dc.SelectObject(&shadow);
  dc.MoveTo(frame.left, page.bottom);
  dc.LineTo(client.right - frame.left, page.bottom);

  // Keeps the frame as far above the separator as it is from the left edge: with page.bottom 300
  // and frame.left 8, a bottom of 330 becomes 292.
  if (frame.bottom > page.bottom - frame.left) frame.bottom = page.bottom - frame.left;
  dc.DrawEdge(&frame, EDGE_SUNKEN, BF_RECT);
  frame.DeflateRect(2, 2);
  DrawPictures(&dc, frame, PictureIndex());
  dc.SelectObject(pOldPen);
}

void MoxWizardSheet::DrawPictures(CDC* pDC, const CRect& frame, int nPicture) {
  if (MoxDisplayBits(pDC->m_hDC) <= kLowColorBits) {
    CDC memory;
    if (!memory.CreateCompatibleDC(pDC)) return;
    // The memory DC's own bitmap is noted before any selection and put back at the end, so that
    // FreePictures can delete the pictures.
    const HGDIOBJ hOld = ::GetCurrentObject(memory.m_hDC, OBJ_BITMAP);
    if (m_hBackgroundLow) {
      const CSize size = BitmapSize(m_hBackgroundLow);
      memory.SelectObject(m_hBackgroundLow);
      pDC->BitBlt(frame.left, frame.top, std::min<int>(size.cx, frame.Width()), std::min<int>(size.cy, frame.Height()),
                  &memory, 0, 0, SRCCOPY);
    }
    if (nPicture >= 0 && m_phPicturesLow[nPicture]) {
      const CSize size = BitmapSize(m_phPicturesLow[nPicture]);
      const Span x = Place(frame.left, frame.Width(), size.cx), y = Place(frame.top, frame.Height(), size.cy);
      memory.SelectObject(m_phPicturesLow[nPicture]);
      pDC->BitBlt(x.dest, y.dest, x.size, y.size, &memory, x.source, y.source, SRCCOPY);
    }
    memory.SelectObject(hOld);
    return;
  }

  // The background too is drawn through the page's picture palette.
  CPalette* pPalette = nPicture >= 0 && m_pPicturePalettes[nPicture].GetSafeHandle() ? &m_pPicturePalettes[nPicture]
                                                                                      : nullptr;
  auto keepFirstPalette = [this](HPALETTE hBefore) {
    // Only the first palette handed back is kept; a later one can be the wizard's own, which
    // OnDestroy must not restore.
    if (hBefore && !m_hSavedPalette) m_hSavedPalette = hBefore;
  };
  BITMAP bm;
  if (m_hBackground256 && VdxGetBitmap(m_hBackground256, &bm))
    keepFirstPalette(VdxBitBlt(pDC, frame.left, frame.top, std::min<int>(bm.bmWidth, frame.Width()),
                               std::min<int>(bm.bmHeight, frame.Height()), m_hBackground256, 0, 0, pPalette));
  if (nPicture >= 0 && m_phPictures256[nPicture] && VdxGetBitmap(m_phPictures256[nPicture], &bm)) {
    const Span x = Place(frame.left, frame.Width(), bm.bmWidth), y = Place(frame.top, frame.Height(), bm.bmHeight);
    keepFirstPalette(VdxBitBlt(pDC, x.dest, y.dest, x.size, y.size, m_phPictures256[nPicture], x.source, y.source,
                               pPalette));
  }
}

void MoxWizardSheet::OnPaletteChanged(CWnd* pFocusWnd) {
  // The sheet's own realizing also sends this message; answering it would set off another round
  // each time.
  if (pFocusWnd->GetSafeHwnd() == m_hWnd) return;
  CDC* pDC = GetDC();
  const int nPicture = PictureIndex();
  if (MoxDisplayBits(pDC->m_hDC) > kLowColorBits && nPicture >= 0 && m_pPicturePalettes[nPicture].GetSafeHandle()) {
    pDC->SelectPalette(&m_pPicturePalettes[nPicture], FALSE);
    pDC->RealizePalette();
  }
  ReleaseDC(pDC);
}

void MoxWizardSheet::OnDestroy() {
  if (m_hSavedPalette) {
    CDC* pDC = GetDC();
    pDC->SelectPalette(CPalette::FromHandle(m_hSavedPalette), FALSE);
    pDC->RealizePalette();
    ReleaseDC(pDC);
    m_hSavedPalette = nullptr;
  }
  FreePictures();
  CNewPropertySheet::OnDestroy();
}

// Context menu and help.

CWnd* MoxWizardSheet::getVisibleControl(CPoint point) { return VdxGetControlInGroupBox(this, nullptr, point); }

void MoxWizardSheet::OnContextMenu(CWnd*, CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  // ChildWindowFromPoint wants client coordinates and also finds hidden children, hence the test
  // below; where there is no child it gives the sheet itself.
  CWnd* pControl = ChildWindowFromPoint(client);
  if (!pControl || pControl->m_hWnd == m_hWnd) return;
  // A hidden control (Finish under Next) stands for the visible one in its place.
  if (!pControl->IsWindowVisible()) {
    if (pControl->GetDlgCtrlID() == 0) return;
    pControl = getVisibleControl(point);
    if (!pControl) return;
  }
  MoxPropertyPage* pPage = GetActivePage();
  if (!pPage) return;
  const int nID = pControl->GetDlgCtrlID();
  // Stored before the menu opens, because OnHelpWhatsThis looks the number up when the command
  // comes. A control numbered -1 gets no menu.
  SetHelpControl(pPage, nID);
  if (nID != -1) ShowContextMenu(pControl, point.x, point.y);
}

void MoxWizardSheet::ShowContextMenu(CWnd*, int x, int y) {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  MoxAppendHelpCommands(menu);
  // Without TPM_RETURNCMD the choice arrives at this sheet as WM_COMMAND, and the message map
  // leads it to the help handlers.
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, this);
  menu.DestroyMenu();
}

void MoxWizardSheet::OnHelpWhatsThis() {
  MoxPropertyPage* pPage = GetActivePage();
  if (!pPage || !pPage->m_hWnd) return;
  const int nID = HelpControl(pPage);
  moxhelp::SendWhatsThis(pPage, GetDlgItem(nID), nID);
}

void MoxWizardSheet::OnHelpIndex() {
  if (m_pHelp) m_pHelp->ShowHelpContents(this);
}

// The modal-child chain.

void MoxWizardSheet::setModalChild(MoxDialog* pChild) { m_pModalChild = pChild; }
MoxDialog* MoxWizardSheet::getModalChild() { return m_pModalChild; }

int MoxWizardSheet::dismiss() {
  const int result = moxhelp::DismissModalChild(m_pModalChild, [this] { return dismissMessageBox(); });
  if (result == 1) {
    m_pModalChild = nullptr;
    OnCancel();
  }
  return result;
}

int MoxWizardSheet::dismissMessageBox() {
  if (!moxhelp::EndOwnedMessageBox(this)) return 0;
  m_pModalChild = nullptr;
  return 1;
}

// The page.

IMPLEMENT_DYNAMIC(MoxWizardPage, MoxPropertyPage)

MoxWizardPage::MoxWizardPage(UINT nIDTemplate, UINT nIDCaption) : MoxPropertyPage(nIDTemplate, nIDCaption) {}

void MoxWizardPage::DoDataExchange(CDataExchange* pDX) { MoxPropertyPage::DoDataExchange(pDX); }

BOOL MoxWizardPage::GoToPage(int nPage) {
  CWnd* pSheet = m_pParentWnd;
  // AddPage sets m_pParentWnd and RemovePage clears it, and it may be a plain CNewPropertySheet,
  // so the run-time check has to come before the cast.
  if (!pSheet || !pSheet->IsKindOf(RUNTIME_CLASS(MoxWizardSheet))) return FALSE;
  return static_cast<MoxWizardSheet*>(pSheet)->GoToPage(nPage);
}
