/*
 * Creates, loads and wraps GDI objects. Creation methods hand their new handle to Attach, which
 * turns a null handle into FALSE, so failure needs no separate test. The object then owns the
 * handle until Detach gives it up or DeleteObject frees it. The FromHandle methods instead look up
 * wrappers in maps kept in the thread state, one map per wrapper type, and DeleteTempMap clears
 * the temporary ones.
 */
#include "framework/gdi.h"

#include "framework/dc.h"
#include "framework/module.h"
#include "framework/threadstate.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

CGdiObject::CGdiObject() : m_hObject(nullptr) {}
// The object must no longer be selected into a device context here, because GDI does not delete a
// selected pen, brush or font.
CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) {
  return fw::GetThreadState()->gdiObjects.FromHandle(hObject);
}

// Pointers obtained from FromHandle on this thread must not be used after this. Each type has its
// own map, so one handle may have wrappers in several of them.
void PASCAL CGdiObject::DeleteTempMap() {
  fw::ThreadState* state = fw::GetThreadState();
  state->gdiObjects.DeleteTemp();
  state->pens.DeleteTemp();
  state->brushes.DeleteTemp();
  state->fonts.DeleteTemp();
  state->bitmaps.DeleteTemp();
  state->palettes.DeleteTemp();
}

HGDIOBJ CGdiObject::GetSafeHandle() const { return fw::IsNullObject(this) ? nullptr : m_hObject; }

// An object that already holds a handle refuses another, so call DeleteObject or Detach before
// creating again.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (!hObject || m_hObject) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach clears the member first, so the object is empty even if GDI refuses the deletion, and a
  // second call returns FALSE.
  return ::DeleteObject(Detach());
}

// Returns the number of bytes stored, 0 on failure.
int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }

// Stock objects belong to the system; deleting one, as the destructor will, does no harm.
BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

CPen::CPen() {}
// A constructor cannot report failure: m_hObject is null if the pen was not made.
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
CPen* PASCAL CPen::FromHandle(HPEN hPen) { return fw::GetThreadState()->pens.FromHandle(hPen); }
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}
BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }

CBrush::CBrush() {}
CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
CBrush* PASCAL CBrush::FromHandle(HBRUSH hBrush) { return fw::GetThreadState()->brushes.FromHandle(hBrush); }
BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
// Makes a brush of its own from the current colour, so it may be deleted like any other, but it
// does not follow later changes of the system colours.
BOOL CBrush::CreateSysColorBrush(int nIndex) { return Attach(::CreateSolidBrush(::GetSysColor(nIndex))); }
// The bitmap remains the caller's: deleting the brush does not delete it.
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  return Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->GetSafeHandle())));
}

CFont::CFont() {}
CFont* PASCAL CFont::FromHandle(HFONT hFont) { return fw::GetThreadState()->fonts.FromHandle(hFont); }
// Success does not mean the requested face exists; GDI picks the closest font when it is selected.
BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirectA(lpLogFont)); }
BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename) {
  return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                              nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}
int CFont::GetLogFont(LOGFONT* pLogFont) const { return GetObject(sizeof(LOGFONT), pLogFont); }

CBitmap::CBitmap() {}
CBitmap* PASCAL CBitmap::FromHandle(HBITMAP hBitmap) { return fw::GetThreadState()->bitmaps.FromHandle(hBitmap); }
BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName) {
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
  // The loaded bitmap is a new GDI object, owned by this one, rather than a view of the resource.
  return Attach(::LoadBitmapA(hInst, lpszResourceName));
}
BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEA(nIDResource)); }
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
  return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}
// The format follows the bitmap selected in pDC. A fresh memory DC holds a monochrome one, so pass
// a window or screen DC to get colour.
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}
int CBitmap::GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }

CPalette::CPalette() {}
CPalette* PASCAL CPalette::FromHandle(HPALETTE hPalette) {
  return fw::GetThreadState()->palettes.FromHandle(hPalette);
}
BOOL CPalette::CreatePalette(LPLOGPALETTE lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }
// For a palette GDI writes a 16-bit entry count; n starts at 0 so that a failed call reports no
// entries.
UINT CPalette::GetEntryCount() const {
  WORD n = 0;
  GetObject(sizeof n, &n);
  return n;
}
// When the range runs past the end of the palette, the remaining elements of the array are left
// unaltered.
UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const {
  return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), nStartIndex, nNumEntries, lpPaletteColors);
}
