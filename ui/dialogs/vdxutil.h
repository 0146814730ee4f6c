// Free UI functions of moxcmn: strings and %1...%9 substitution, help keys,
// the control under the mouse, 3-D frames, a transparent blit, 256-colour
// DIB resources, the stop-splash broadcast and right-to-left re-creation.
#pragma once
#include "moxcmn_api.h"

// The registered message that stops the splash screen (wParam: stop at once).
#define MOX_STOP_SPLASH_MESSAGE_NAME "__MOX_STOP_SPLASH_MESSAGE_STRING__"

// Strings: at most 255 bytes with the terminator (the buffer form needs 256).
// The length loaded; a missing or empty string gives 0 and an empty result.
MOX_API int VdxLoadString(HINSTANCE hInstance, UINT nID, char* lpszBuffer);
MOX_API int VdxLoadString(HINSTANCE hInstance, UINT nID, CString& rString);

// Replaces each %1...%9 of the format by argument 1...9: nothing for a null
// argument, "?" for an index at or above nCount. Other percent signs are copied.
MOX_API void VdxFormatStrings(CString& rOut, const char* lpszFormat, const char* const* lpszArgs, int nCount);
// The same with the format loaded from string nID; rOut is left alone when it is missing.
MOX_API void VdxFormatStrings(HINSTANCE hInstance, CString& rOut, UINT nID, const char* const* lpszArgs, int nCount);
MOX_API void VdxFormatString1(HINSTANCE hInstance, CString& rOut, UINT nID, const char* a1);
MOX_API void VdxFormatString2(HINSTANCE hInstance, CString& rOut, UINT nID, const char* a1, const char* a2);
MOX_API void VdxFormatString3(HINSTANCE hInstance, CString& rOut, UINT nID, const char* a1, const char* a2,
                              const char* a3);
MOX_API void VdxFormatString4(HINSTANCE hInstance, CString& rOut, UINT nID, const char* a1, const char* a2,
                              const char* a3, const char* a4);
MOX_API void VdxFormatString5(HINSTANCE hInstance, CString& rOut, UINT nID, const char* a1, const char* a2,
                              const char* a3, const char* a4, const char* a5);

// Help keys: a first key press (no auto-repeat) with exactly the modifiers named.
MOX_API BOOL VdxIsF1HelpKey(MSG* pMsg);
MOX_API BOOL VdxIsShiftF1HelpKey(MSG* pMsg);
MOX_API BOOL VdxIsShiftF10HelpKey(MSG* pMsg);

// Controls under a screen point, looking through group boxes.
MOX_API BOOL VdxIsGroupBox(CWnd* pWnd);
MOX_API CWnd* VdxGetControlInGroupBox(CWnd* pParent, CWnd* pGroupBox, CPoint point);
MOX_API CWnd* VdxGetControlUnderMouse(CWnd* pParent, CPoint& point);

// 3-D frames of two pixels inside the rectangle.
MOX_API void afxPaintSunken(HDC hDC, RECT* lpRect);
MOX_API void afxPaintRaised(HDC hDC, RECT* lpRect);
MOX_API void VdxPaintSunken(CDC* pDC, RECT* lpRect);
MOX_API void VdxPaintRaised(CDC* pDC, RECT* lpRect);

// Copies the bitmap area to the DC, leaving the pixels of the bitmap's
// bottom-left colour transparent. 0 when no memory DC could be made.
MOX_API BOOL afxPaintTransparentBitmap(HDC hDC, int x, int y, int nWidth, int nHeight, HBITMAP hBitmap, int xSrc,
                                       int ySrc);
MOX_API void VdxPaintTransparentBitmap(CDC* pDC, RECT* lpRect, CBitmap* pBitmap, POINT* pSource);

// 256-colour DIBs stored as RT_BITMAP resources. The handle is the locked
// resource data (header, colour table, bits), typed as a bitmap handle; it is
// not a GDI bitmap and is never selected or deleted.
MOX_API HBITMAP VdxLoad256ColorBitmap(HINSTANCE hInstance, UINT nID, CPalette* pPalette);
MOX_API DWORD VdxGetDibInfoHeaderSize(BITMAPINFO* pInfo);
MOX_API WORD VdxGetDibWidth(BITMAPINFO* pInfo);
MOX_API WORD VdxGetDibHeight(BITMAPINFO* pInfo);
MOX_API BYTE* VdxGetDibBitsAddr(BITMAPINFO* pInfo);
MOX_API void VdxPaint256ColorBitmap(CDC* pDC, int x, int y, HBITMAP hDib, CPalette* pPalette);
// Returns the palette selected before (null at 24 bits or more); the caller restores it.
MOX_API HPALETTE VdxBitBlt(CDC* pDC, int x, int y, int nWidth, int nHeight, HBITMAP hDib, int xSrc, int ySrc,
                           CPalette* pPalette);
MOX_API int VdxGetBitmap(HBITMAP hDib, BITMAP* pBitmap);

// Shows the application's hidden main window and posts the stop-splash message
// to every thread of the process that owns a top-level window.
MOX_API void VdxCancelSplashBox(BOOL bAtOnce);

// Re-creates the control as a right-to-left window (same class, text, style,
// place, parent, ID, font, tab order and list items).
MOX_API void VdxMakeRTL(HWND hParent, CWnd* pControl, UINT nID, BOOL bSetFocus);
MOX_API void VdxMakeRTL(HWND hParent, UINT nID, BOOL bSetFocus);
