// 256-colour device-independent bitmaps kept as RT_BITMAP resources.
#include <cstring>
#include <vector>

#include "dialogs/vdxutil.h"

namespace {

// The size of a BITMAPCOREHEADER, whose width and height are 16-bit fields; the info headers hold
// them in 32 bits.
const DWORD kCoreHeaderSize = 12;

// The packed DIB behind a handle of VdxLoad256ColorBitmap, or null.
const BYTE* Lock(HBITMAP hDib) {
  return hDib ? static_cast<const BYTE*>(::LockResource(reinterpret_cast<HGLOBAL>(hDib))) : nullptr;
}

// Copying the bytes avoids any demand on the alignment of the resource data.
template <class T>
T Read(const void* base, size_t offset) {
  T value;
  memcpy(&value, static_cast<const BYTE*>(base) + offset, sizeof value);
  return value;
}

bool IsCore(const void* p) { return Read<DWORD>(p, 0) == kCoreHeaderSize; }

// The screen's bits per pixel: palettes matter only below 24.
int ScreenBits(HDC hDC) { return ::GetDeviceCaps(hDC, BITSPIXEL) * ::GetDeviceCaps(hDC, PLANES); }

}  // namespace

DWORD VdxGetDibInfoHeaderSize(BITMAPINFO* pInfo) { return Read<DWORD>(pInfo, 0); }

// Both header kinds have the width at offset 4; of a 32-bit width this is the low half.
WORD VdxGetDibWidth(BITMAPINFO* pInfo) { return Read<WORD>(pInfo, 4); }

WORD VdxGetDibHeight(BITMAPINFO* pInfo) { return Read<WORD>(pInfo, IsCore(pInfo) ? 6 : 8); }

// The pixels follow the header and its colour table, with 3 bytes per colour after a core header
// and 4 otherwise. An 8-bit core bitmap has them at 12 + 768 = 780; a 40-byte header with
// colours-used 0 at 40 + 1024 = 1064.
BYTE* VdxGetDibBitsAddr(BITMAPINFO* pInfo) {
  BYTE* base = reinterpret_cast<BYTE*>(pInfo);
  const DWORD headerSize = VdxGetDibInfoHeaderSize(pInfo);
  DWORD tableSize;
  if (IsCore(pInfo)) {
    const WORD bits = Read<WORD>(pInfo, 10);
    tableSize = bits >= 24 ? 0 : 3u << bits;
  } else if (headerSize >= 36) {
    // Made for 8-bit DIBs: colours-used, or a full table of 256 when it is 0.
    const DWORD used = Read<DWORD>(pInfo, 32);
    tableSize = 4 * (used ? used : 256);
  } else {
    const WORD bits = Read<WORD>(pInfo, 14);
    tableSize = bits >= 24 ? 0 : 4u << bits;
  }
  return base + headerSize + tableSize;
}

// The result is the loaded resource data cast to HBITMAP, not a GDI bitmap: it works with the
// functions here that lock it, not with SelectObject or DeleteObject. The palette is filled only
// below 24 bits per pixel and only if it has no GDI object yet.
HBITMAP VdxLoad256ColorBitmap(HINSTANCE hInstance, UINT nID, CPalette* pPalette) {
  LPCSTR name = MAKEINTRESOURCEA(static_cast<WORD>(nID));
  // The given module, or without one the first module of the resource chain that has it.
  HINSTANCE hModule = hInstance ? hInstance : AfxFindResourceHandle(name, RT_BITMAP);
  HRSRC hRes = ::FindResourceA(hModule, name, RT_BITMAP);
  HGLOBAL hData = hRes ? ::LoadResource(hModule, hRes) : nullptr;
  const BYTE* dib = hData ? static_cast<const BYTE*>(::LockResource(hData)) : nullptr;
  if (!dib) return nullptr;
  const DWORD size = ::SizeofResource(hModule, hRes);
  HDC hScreen = ::GetDC(nullptr);
  const int bits = ScreenBits(hScreen);
  ::ReleaseDC(nullptr, hScreen);
  if (bits < 24 && pPalette && !pPalette->m_hObject && size >= 40) {
    DWORD count = Read<DWORD>(dib, 32);
    if (count == 0) count = 256;
    // Never past the resource: a colour table shorter than announced is cut.
    const DWORD fits = (size - 40) / 4;
    // A resource of 1040 bytes has room for (1040 - 40) / 4 = 250 colours, so a count of 256
    // becomes 250.
    if (count > fits) count = fits;
    // LOGPALETTE already contains one entry, so the buffer is one entry larger than needed and
    // holds a complete structure even for a count of 0.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    LOGPALETTE* pal = reinterpret_cast<LOGPALETTE*>(storage.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = static_cast<WORD>(count);
    for (DWORD i = 0; i < count; ++i) {
      const BYTE* quad = dib + 40 + 4 * i;  // blue, green, red, reserved
      pal->palPalEntry[i].peRed = quad[2];
      pal->palPalEntry[i].peGreen = quad[1];
      pal->palPalEntry[i].peBlue = quad[0];
      pal->palPalEntry[i].peFlags = 0;
    }
    pPalette->CreatePalette(pal);
  }
  return reinterpret_cast<HBITMAP>(hData);
}

// Paints the whole bitmap unscaled. The palette is selected as a background palette and is still
// selected in the DC on return.
void VdxPaint256ColorBitmap(CDC* pDC, int x, int y, HBITMAP hDib, CPalette* pPalette) {
  const BYTE* dib = Lock(hDib);
  if (!dib) return;
  BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(const_cast<BYTE*>(dib));
  HDC hDC = pDC->m_hDC;
  // MFC keeps separate handles for output and for queries; the colour depth is asked of the
  // second.
  if (ScreenBits(pDC->m_hAttribDC) < 24 && pPalette) {
    ::SelectPalette(hDC, static_cast<HPALETTE>(pPalette->GetSafeHandle()), TRUE);
    ::RealizePalette(hDC);
  }
  ::SetStretchBltMode(hDC, COLORONCOLOR);
  const WORD w = VdxGetDibWidth(info), h = VdxGetDibHeight(info);
  ::SetDIBitsToDevice(hDC, x, y, w, h, 0, 0, 0, h, VdxGetDibBitsAddr(info), info, DIB_RGB_COLORS);
}

// Copies a part of the bitmap without scaling; for a bottom-up DIB, ySrc counts from the lower
// edge. The palette is selected in the foreground and stays selected: the caller gets the previous
// one to put back, or null if none was selected here.
HPALETTE VdxBitBlt(CDC* pDC, int x, int y, int nWidth, int nHeight, HBITMAP hDib, int xSrc, int ySrc,
                   CPalette* pPalette) {
  const BYTE* dib = Lock(hDib);
  if (!dib) return nullptr;
  BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(const_cast<BYTE*>(dib));
  HDC hDC = pDC->m_hDC;
  HPALETTE before = nullptr;
  if (ScreenBits(pDC->m_hAttribDC) < 24 && pPalette) {
    before = ::SelectPalette(hDC, static_cast<HPALETTE>(pPalette->GetSafeHandle()), FALSE);
    ::RealizePalette(hDC);
  }
  ::SetStretchBltMode(hDC, COLORONCOLOR);
  const WORD h = VdxGetDibHeight(info);
  ::SetDIBitsToDevice(hDC, x, y, nWidth, nHeight, xSrc, ySrc, 0, h, VdxGetDibBitsAddr(info), info,
                      DIB_RGB_COLORS);
  return before;
}

// Fills the structure from the header alone, leaving the row size and pixel pointer at zero.
// Without a DIB it returns 0 and does not touch pBitmap.
int VdxGetBitmap(HBITMAP hDib, BITMAP* pBitmap) {
  const BYTE* dib = Lock(hDib);
  if (!dib) return 0;
  pBitmap->bmType = 0;
  if (IsCore(dib)) {
    pBitmap->bmWidth = Read<WORD>(dib, 4);
    pBitmap->bmHeight = Read<WORD>(dib, 6);
    pBitmap->bmPlanes = Read<WORD>(dib, 8);
    pBitmap->bmBitsPixel = Read<WORD>(dib, 10);
  } else {
    pBitmap->bmWidth = Read<LONG>(dib, 4);
    // Read in full 32 bits, so the negative height of a top-down bitmap keeps its sign.
    pBitmap->bmHeight = Read<LONG>(dib, 8);
    pBitmap->bmPlanes = Read<WORD>(dib, 12);
    pBitmap->bmBitsPixel = Read<WORD>(dib, 14);
  }
  pBitmap->bmWidthBytes = 0;
  pBitmap->bmBits = nullptr;
  return 1;
}
