/*
 * Paints the picture window shared by the splash screen and the about box, with a white text panel
 * drawn over it. Callers set the texts directly, from a module's version resource or from the
 * registry, and name the picture by module and resource numbers. Nothing is loaded until
 * OnInitDialog, which takes the 256-colour or the low-colour form by the screen's depth, so
 * SetPicture has to come before the window is made. OnPaint draws from the members at each
 * WM_PAINT; a text set later shows at the next repaint.
 */
#include "dialogs/moxsplashbase.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/module.h"
#include "dialogs/vdxutil.h"
#include "res/splash_ids.h"

namespace {

const int kNormalWeight = 400;
const int kBoldWeight = 700;
const int kStartHeight = 12;
const int kFloorHeight = 4;
const int kValueGap = 16;                // between the widest label and the values
const int kRegistryTextBytes = 80;       // the texts' buffer, terminator included
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

bool MakeArial(CFont& font, int height, int weight) {
  return font.CreateFont(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 4, "Arial") != FALSE;
}

CString LibraryString(UINT nID) {
  CString text;
  VdxLoadString(MoxGetInstanceHandle(), nID, text);
  return text;
}

// Draws one text clipped to the panel (filling the panel white first when
// opaque) and returns the text's height.
int DrawClipped(CDC* pDC, int x, int y, const CString& text, const CRect& panel, bool opaque) {
  // ETO_OPAQUE fills the whole panel and not just the text's own box, so only the first text of a
  // panel may use it; on a later one it would wipe out the lines above.
  pDC->ExtTextOut(x, y, ETO_CLIPPED | (opaque ? ETO_OPAQUE : 0), &panel, text, text.GetLength(), nullptr);
  return pDC->GetTextExtent(text, text.GetLength()).cy;
}

int TextWidth(CDC* pDC, const CString& text) { return pDC->GetTextExtent(text, text.GetLength()).cx; }

// The number of bytes of text that fit in nMax bytes without splitting a
// double-byte character.
int FittingLength(const char* text, int nMax) {
  // CharNextA steps over a whole character, and end moves only while the step stays within nMax.
  // With nMax 79 and a double-byte character at offsets 78 and 79, next would be 80, so 78 is
  // returned and no lead byte is left alone.
  const char* end = text;
  for (const char* next; *end && (next = ::CharNextA(end)) - text <= nMax; end = next) {
  }
  return static_cast<int>(end - text);
}

// A string value of the key, cut to what the texts' buffer holds; empty when
// it is missing or of another type.
CString ReadSetupText(HKEY hKey, LPCSTR lpszName) {
  DWORD type = 0, size = 0;
  if (::RegQueryValueExA(hKey, lpszName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return CString();
  // A registry string need not be stored with its terminator; the extra zero byte ends the text in
  // either case. The type is checked again below because the value can change between the two
  // queries.
  std::vector<char> data(size + 1, '\0');
  if (::RegQueryValueExA(hKey, lpszName, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return CString();
  return CString(data.data(), FittingLength(data.data(), kRegistryTextBytes - 1));
}

// A planar display reports bits and planes apart: 1 bit on 4 planes gives 4, which OnInitDialog
// treats as low colour.
int ScreenBits() {
  CClientDC screen(nullptr);
  return screen.GetDeviceCaps(BITSPIXEL) * screen.GetDeviceCaps(PLANES);
}

}  // namespace

BEGIN_MESSAGE_MAP(MoxSplashBase, CDialog)
  ON_WM_PAINT()
END_MESSAGE_MAP()

MoxSplashBase::MoxSplashBase(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent),
      m_hPicture(nullptr),
      m_nPanelMode(kNoticePanel),
      m_bmPicture(),
      m_nID256(0),
      m_nIDLowColour(0),
      m_hPictureInstance(nullptr),
      m_strCaption(">> No Title Assigned <<"),
      m_strUserName(">> User Name <<"),
      m_strVersion(">> Version Number <<"),
      m_strCompany(">> Company Name <<"),
      m_strSerialNumber(">> Serial Number <<"),
      m_pVersionInfo(nullptr),
      m_bLowColourPicture(false) {}

MoxSplashBase::~MoxSplashBase() {
  delete[] m_pVersionInfo;
  ReleasePicture();
}

void MoxSplashBase::SetVersionFromModule(HINSTANCE hModule) {
  char path[MAX_PATH + 1] = {};
  const DWORD length = ::GetModuleFileNameA(hModule, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(path, &ignored);
  if (size == 0) return;
  BYTE* block = new BYTE[size];
  if (!::GetFileVersionInfoA(path, 0, size, block)) {
    delete[] block;
    return;
  }
  // The old block goes only once the new one has been read, so a failed call leaves the earlier
  // one in place.
  delete[] m_pVersionInfo;
  m_pVersionInfo = block;
  char* value = nullptr;
  UINT chars = 0;
  if (::VerQueryValueA(m_pVersionInfo, "\\StringFileInfo\\040904b0\\FileVersion", reinterpret_cast<void**>(&value),
                       &chars) &&
      value && chars > 0)
    m_strVersion = CString(value, static_cast<int>(strnlen(value, chars)));
}

void MoxSplashBase::LoadFromRegistry(LPCSTR lpszProduct, LPCSTR lpszVersion) {
  if (!lpszProduct || !lpszVersion) return;
  CString path = CString("SOFTWARE\\Vendrel\\") + lpszProduct + "\\" + lpszVersion + "\\Setup";
  HKEY hKey = nullptr;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return;
  m_strUserName = ReadSetupText(hKey, "Registered User");
  m_strCompany = ReadSetupText(hKey, "Registered Organization");
  m_strSerialNumber = ReadSetupText(hKey, "Serial#");
  ::RegCloseKey(hKey);
}

void MoxSplashBase::SetPicture(HINSTANCE hModule, UINT nID256, UINT nIDLowColour) {
  m_hPictureInstance = hModule;
  m_nID256 = nID256;
  m_nIDLowColour = nIDLowColour;
}

void MoxSplashBase::DoDataExchange(CDataExchange*) {}

BOOL MoxSplashBase::OnInitDialog() {
  CDialog::OnInitDialog();
  ReleasePicture();  // a window made again loads its picture again
  // Width and height go back to zero, so after a failed load PlaceAroundPicture makes a window of
  // frames and caption only.
  m_bmPicture = BITMAP();
  if (ScreenBits() > 4) {
    m_hPicture = VdxLoad256ColorBitmap(m_hPictureInstance, m_nID256, &m_palette);
    // This handle is locked as a resource: it stands for a packed DIB and not a GDI bitmap, so the
    // size is read from the DIB's header and not by GetObject.
    const void* dib = m_hPicture ? ::LockResource(reinterpret_cast<HGLOBAL>(m_hPicture)) : nullptr;
    if (dib) {
      BITMAPINFO* info = const_cast<BITMAPINFO*>(static_cast<const BITMAPINFO*>(dib));
      m_bmPicture.bmWidth = VdxGetDibWidth(info);
      m_bmPicture.bmHeight = VdxGetDibHeight(info);
    }
  } else {
    LPCSTR name = MAKEINTRESOURCEA(static_cast<WORD>(m_nIDLowColour));
    HINSTANCE hModule = m_hPictureInstance ? m_hPictureInstance : AfxFindResourceHandle(name, RT_BITMAP);
    m_hPicture = hModule ? ::LoadBitmapA(hModule, name) : nullptr;
    m_bLowColourPicture = m_hPicture != nullptr;
    if (m_hPicture) ::GetObjectA(m_hPicture, sizeof m_bmPicture, &m_bmPicture);
  }
  return TRUE;
}

// Only the low-colour picture is a GDI bitmap this object must delete; the packed DIB is resource
// data, so just its handle is forgotten.
void MoxSplashBase::ReleasePicture() {
  if (m_bLowColourPicture) ::DeleteObject(m_hPicture);
  m_hPicture = nullptr;
  m_bLowColourPicture = false;
}

// A 500 by 320 picture with frames of 3 and a caption of 20 gives a 506 by 346 window, placed at
// 259, 211 on a 1024 by 768 screen.
void MoxSplashBase::PlaceAroundPicture(int cxFrame, int cyFrame, int cyCaption) {
  const int cx = m_bmPicture.bmWidth + 2 * cxFrame;
  const int cy = m_bmPicture.bmHeight + 2 * cyFrame + cyCaption;
  const int x = (::GetSystemMetrics(SM_CXSCREEN) - cx) / 2;
  const int y = (::GetSystemMetrics(SM_CYSCREEN) - cy) / 2;
  MoveWindow(x, y, cx, cy, FALSE);
}

void MoxSplashBase::OnPaint() {
  CPaintDC dc(this);
  if (m_bLowColourPicture) {
    CDC memory;
    if (memory.CreateCompatibleDC(&dc)) {
      HGDIOBJ hOld = memory.SelectObject(static_cast<HGDIOBJ>(m_hPicture));
      dc.BitBlt(0, 0, m_bmPicture.bmWidth, m_bmPicture.bmHeight, &memory, 0, 0, SRCCOPY);
      // Takes the picture out of the memory DC again; ReleasePicture could not delete a bitmap
      // still selected in one.
      memory.SelectObject(hOld);
    }
  } else {
    VdxPaint256ColorBitmap(&dc, 0, 0, m_hPicture, &m_palette);
  }
  CRect panel(MOX_PANEL_LEFT, MOX_PANEL_TOP, MOX_PANEL_RIGHT, MOX_PANEL_BOTTOM);
  CPoint position;
  PaintText(&dc, panel, &position);
}

void MoxSplashBase::PaintText(CDC* pDC, CRect& rPanel, CPoint* pPosition) {
  CFont normal;
  MakeArial(normal, kStartHeight, kNormalWeight);
  CFont* pOldFont = pDC->SelectObject(&normal);
  *pPosition = rPanel.TopLeft();
  pDC->SetTextColor(kBlack);
  pDC->SetBkColor(kWhite);
  if (m_nPanelMode == kNoticePanel)
    PaintNotice(pDC, rPanel, pPosition, normal);
  else
    PaintInformation(pDC, rPanel, pPosition);
  pPosition->x = rPanel.left;
  pDC->SelectObject(pOldFont);
}

void MoxSplashBase::PaintNotice(CDC* pDC, const CRect& rPanel, CPoint* pPosition, CFont& normal) {
  // The first notice line sets the height of both fonts: smaller until it fits, down to the floor.
  const CString notice1 = LibraryString(IDS_MOX_NOTICE_LINE1);
  int height = kStartHeight;
  while (TextWidth(pDC, notice1) > rPanel.Width() && height > kFloorHeight) {
    CFont smaller;
    MakeArial(smaller, --height, kNormalWeight);
    // The smaller font is selected before the old one is deleted, so the DC does not hold a
    // deleted font; normal then takes the handle over, leaving smaller nothing to destroy.
    pDC->SelectObject(&smaller);
    normal.DeleteObject();
    normal.Attach(smaller.Detach());
  }
  CFont bold;
  MakeArial(bold, height, kBoldWeight);
  pDC->SelectObject(&bold);
  const CString licensed = LibraryString(IDS_MOX_LICENSED_TO) + " " + m_strUserName;
  pPosition->y += 2 * DrawClipped(pDC, pPosition->x, pPosition->y, licensed, rPanel, true);
  pDC->SelectObject(&normal);
  pPosition->y += DrawClipped(pDC, pPosition->x, pPosition->y, notice1, rPanel, false);
  pPosition->y += DrawClipped(pDC, pPosition->x, pPosition->y, LibraryString(IDS_MOX_NOTICE_LINE2), rPanel, false);
}

void MoxSplashBase::PaintInformation(CDC* pDC, const CRect& rPanel, CPoint* pPosition) {
  struct Line {
    CString label;
    const CString* value;
  } lines[] = {{LibraryString(IDS_MOX_VERSION), &m_strVersion},
               {LibraryString(IDS_MOX_NAME), &m_strUserName},
               {LibraryString(IDS_MOX_ORGANIZATION), &m_strCompany},
               {LibraryString(IDS_MOX_SERIAL_NUMBER), &m_strSerialNumber}};
  int widest = 0;
  for (const Line& line : lines) widest = std::max(widest, TextWidth(pDC, line.label));
  // All values start in one column: with the panel at 125 and a widest label of 80 pixels, at 125
  // + 80 + 16 = 221.
  const int valueX = rPanel.left + widest + kValueGap;
  bool first = true;
  for (const Line& line : lines) {
    // Each line moves down by its label's height: an empty value has none.
    const int labelHeight = DrawClipped(pDC, rPanel.left, pPosition->y, line.label, rPanel, first);
    DrawClipped(pDC, valueX, pPosition->y, *line.value, rPanel, false);
    pPosition->y += labelHeight;
    first = false;
  }
}
