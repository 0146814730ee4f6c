// MoxSplashBase: the picture and the white text panel shared by the splash
// screen and the about box. The notice panel (splash) names the licensed user
// above the legal notice; the information panel (about box) lists the version,
// user, organisation and serial number.
#pragma once
#include "moxcmn_api.h"

// The panel's place in the window, in client pixels.
#define MOX_PANEL_LEFT 125
#define MOX_PANEL_TOP 240
#define MOX_PANEL_RIGHT 474
#define MOX_PANEL_BOTTOM 309

class MOX_API MoxSplashBase : public CDialog {
 public:
  enum { kInformationPanel = 0, kNoticePanel = 1 };

  MoxSplashBase(UINT nIDTemplate, CWnd* pParent);
  ~MoxSplashBase() override;

  void SetCaption(const CString& rCaption) { m_strCaption = rCaption; }
  void SetUserName(const CString& rName) { m_strUserName = rName; }
  void SetUserCompany(const CString& rCompany) { m_strCompany = rCompany; }
  void SetSerialNumber(const CString& rSerial) { m_strSerialNumber = rSerial; }
  void SetVersionNumber(const CString& rVersion) { m_strVersion = rVersion; }
  // The version text from the module's "FileVersion" (U.S. English, Unicode
  // block); a module without one keeps the text it had.
  void SetVersionFromModule(HINSTANCE hModule);
  // User, organisation and serial number from HKEY_LOCAL_MACHINE
  // "SOFTWARE\Vendrel\<product>\<version>\Setup"; nothing changes without that
  // key, and a value that is missing or not a string gives an empty text.
  void LoadFromRegistry(LPCSTR lpszProduct, LPCSTR lpszVersion);
  // The pictures loaded at start: 256 colours, or low colour on displays of 4
  // bits per pixel or fewer. A null module searches the resource chain.
  void SetPicture(HINSTANCE hModule, UINT nID256, UINT nIDLowColour);

  BOOL OnInitDialog() override;  // loads the picture

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnPaint();
  // Draws the panel's texts in the rectangle; the position ends at the line
  // below them, at the rectangle's left.
  void PaintText(CDC* pDC, CRect& rPanel, CPoint* pPosition);
  // Sizes the window to the picture plus the frames and the caption, and
  // centres it on the screen.
  void PlaceAroundPicture(int cxFrame, int cyFrame, int cyCaption);

  HBITMAP m_hPicture;  // packed DIB, or a GDI bitmap when m_bLowColourPicture
  int m_nPanelMode;
  BITMAP m_bmPicture;  // width and height of the picture
  CPalette m_palette;
  UINT m_nID256;
  UINT m_nIDLowColour;
  HINSTANCE m_hPictureInstance;
  CString m_strCaption;
  CString m_strUserName;
  CString m_strVersion;
  CString m_strCompany;
  CString m_strSerialNumber;
  BYTE* m_pVersionInfo;  // the module's version block, once read

  DECLARE_MESSAGE_MAP()

 private:
  void ReleasePicture();
  void PaintNotice(CDC* pDC, const CRect& rPanel, CPoint* pPosition, CFont& normal);
  void PaintInformation(CDC* pDC, const CRect& rPanel, CPoint* pPosition);

  bool m_bLowColourPicture;
};
