/*
 * Shows part of an off-screen bitmap in a moving strip. The console gets a DC from GetDrawSpace,
 * draws into it and returns it through SetDrawSpace; until then m_bReady is false and both timers
 * are ignored. After that one timer sets the strip going, and the other copies a frame and moves
 * the scroll position on. Clicks and keys change the still, paused and scrolling flags that the
 * timers read.
 */
#include "dialogs/moxabout.h"

#include <algorithm>
#include <memory>

#include "res/splash_ids.h"

namespace {

const UINT_PTR kStartTimer = 0;  // starts a ready strip that is neither moving nor still
const UINT_PTR kFrameTimer = 1;  // one frame
const UINT kStartInterval = 3000;
// At one row a frame, content 600 rows high takes at least 600 * 54 ms, about 32 seconds, to come
// round.
const UINT kFrameInterval = 54;
const int kStripX = 125;
const int kStripY = 240;
const int kStripWidth = 350;
// GetDrawSpace makes no content lower than this, so DrawFrame fills the strip with at most two
// copies.
const int kStripHeight = 60;
// The area that reacts to the mouse and is cleared when the strip is toggled.
const CRect kReactingArea(125, 241, 475, 301);

}  // namespace

BEGIN_MESSAGE_MAP(MoxAbout, MoxSplashBase)
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

MoxAbout::MoxAbout(CWnd* pParent)
    : MoxSplashBase(IDD_MOX_ABOUT, pParent),
      m_bReady(FALSE),
      m_bScrolling(FALSE),
      m_bPaused(FALSE),
      m_nScrollPos(0),
      m_nContentHeight(kStripHeight),
      m_bStill(FALSE),
      m_pDrawDC(nullptr) {
  m_nPanelMode = kInformationPanel;
}

// The DC has to go first; the bitmap member is destroyed after this body, when nothing has it
// selected any more.
MoxAbout::~MoxAbout() { ReleaseDrawSpace(); }

BOOL MoxAbout::OnInitDialog() {
  MoxSplashBase::OnInitDialog();
  PlaceAroundPicture(::GetSystemMetrics(SM_CXDLGFRAME), ::GetSystemMetrics(SM_CYDLGFRAME),
                     ::GetSystemMetrics(SM_CYCAPTION));
  SetWindowText(m_strCaption);
  SetTimer(kStartTimer, kStartInterval);
  SetTimer(kFrameTimer, kFrameInterval);
  return TRUE;
}

CDC* MoxAbout::GetDrawSpace(int nHeight, CRect& rRect, CPoint& rPosition) {
  const int height = std::max(nHeight, kStripHeight);
  std::unique_ptr<CDC> pDC(new CDC);
  if (!pDC->CreateCompatibleDC(nullptr)) return nullptr;
  CBitmap content;
  // The format comes from the device capabilities, which are the screen's. CreateCompatibleBitmap
  // on a new memory DC would give a monochrome bitmap.
  if (!content.CreateBitmap(kStripWidth, height, pDC->GetDeviceCaps(PLANES), pDC->GetDeviceCaps(BITSPIXEL),
                            nullptr))
    return nullptr;
  pDC->SelectObject(&content);
  // The new content is in place: only now does the old one go.
  ReleaseDrawSpace();
  m_bmpContent.DeleteObject();
  // The handle changes owner but stays selected in the new DC; Detach keeps the local object from
  // deleting it.
  m_bmpContent.Attach(content.Detach());
  m_nContentHeight = height;
  m_nScrollPos = 0;
  m_bReady = FALSE;
  rRect.SetRect(0, 0, kStripWidth, height);
  pDC->FillSolidRect(&rRect, RGB(255, 255, 255));
  PaintText(pDC.get(), rRect, &rPosition);
  // The dialog keeps ownership: the caller must not delete the DC, and a further successful call
  // ends it.
  m_pDrawDC = pDC.release();
  return m_pDrawDC;
}

void MoxAbout::SetDrawSpace(CDC* pDC) {
  if (!pDC || pDC != m_pDrawDC) return;  // only the space handed out comes back
  // A bitmap can be selected in one DC at a time, so the drawing DC must go before DrawFrame can
  // use the content.
  ReleaseDrawSpace();
  m_bReady = TRUE;
}

void MoxAbout::ReleaseDrawSpace() {
  delete m_pDrawDC;  // deletes the DC, which lets the content bitmap go
  m_pDrawDC = nullptr;
}

void MoxAbout::OnTimer(UINT_PTR nIDEvent) {
  if (!m_bReady) return;
  if (nIDEvent == kStartTimer && !m_bStill && !m_bScrolling) {
    m_nScrollPos = 0;
    m_bScrolling = TRUE;
  } else if (nIDEvent == kFrameTimer && m_bScrolling && !m_bPaused) {
    CClientDC dc(this);
    DrawFrame(&dc, kStripY);
    // Stays within 0 to height - 1; advancing after the drawing lets row 0 be seen first.
    if (++m_nScrollPos >= m_nContentHeight) m_nScrollPos = 0;
  }
}

void MoxAbout::DrawFrame(CDC* pDC, int y) {
  CDC source;
  if (!m_bmpContent.m_hObject || !source.CreateCompatibleDC(pDC)) return;
  CBitmap* pOld = source.SelectObject(&m_bmpContent);
  if (!pOld) return;  // still selected in the drawing space
  const int rows = m_nContentHeight - m_nScrollPos;
  if (rows >= kStripHeight) {
    pDC->BitBlt(kStripX, y, kStripWidth, kStripHeight, &source, 0, m_nScrollPos, SRCCOPY);
  } else {
    // The content's end is in view: with height 100 and position 70, rows 70 to 99 fill the upper
    // 30 lines and rows 0 to 29 the lower 30.
    pDC->BitBlt(kStripX, y, kStripWidth, rows, &source, 0, m_nScrollPos, SRCCOPY);
    pDC->BitBlt(kStripX, y + rows, kStripWidth, kStripHeight - rows, &source, 0, 0, SRCCOPY);
  }
  source.SelectObject(pOld);
}

void MoxAbout::OnLButtonDown(UINT nFlags, CPoint point) {
  MoxSplashBase::OnLButtonDown(nFlags, point);
  OnStripClick(nFlags, point);
}

// The second press of a quick pair arrives as a double click, so it has to count as a click of its
// own.
void MoxAbout::OnLButtonDblClk(UINT nFlags, CPoint point) {
  MoxSplashBase::OnLButtonDblClk(nFlags, point);
  OnStripClick(nFlags, point);
}

void MoxAbout::OnStripClick(UINT nFlags, CPoint point) {
  if (!kReactingArea.PtInRect(point)) return;
  if (nFlags & MK_CONTROL)
    m_bPaused = !m_bPaused;
  else
    ToggleStrip();
}

void MoxAbout::ToggleStrip() {
  if (m_bStill) {
    m_bStill = m_bPaused = FALSE;
    m_bScrolling = TRUE;
    m_nScrollPos = 0;
  } else {
    // A strip still waiting for the start timer also becomes still, which keeps that timer from
    // starting it.
    m_bScrolling = m_bPaused = FALSE;
    m_bStill = TRUE;
  }
  // One row lower than a timer's frame: after a stop, the rows shown stay where the last frame put them.
  CClientDC dc(this);
  dc.FillSolidRect(&kReactingArea, RGB(255, 255, 255));
  // If the last frame put row 100 at y 240, the position is now 101, and row 101 is drawn at 241,
  // where it already was.
  DrawFrame(&dc, kStripY + 1);
}

void MoxAbout::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  MoxSplashBase::OnKeyDown(nChar, nRepCnt, nFlags);
  if (::GetKeyState(VK_CONTROL) >= 0 || nChar == VK_CONTROL) return;
  if (nChar == 'F')
    m_bPaused = !m_bPaused;
  else if (nChar == 'S')
    ToggleStrip();
}
