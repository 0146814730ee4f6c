/*
 * Keeps two replaceable sources, a string module and a display-depth callback, which the setters
 * swap and the two readers consult on each call before falling back to the defaults.
 */
#include "dialogs/sheetseams_internal.h"

#include "controls/module.h"
#include "dialogs/vdxutil.h"

namespace {

HINSTANCE g_hStringModule = nullptr;
MOX_DISPLAY_BITS_PROC g_pfnDisplayBits = nullptr;

}  // namespace

HINSTANCE MoxSetSheetStringModule(HINSTANCE hModule) {
  HINSTANCE before = g_hStringModule;
  g_hStringModule = hModule;
  return before;
}

MOX_DISPLAY_BITS_PROC MoxSetDisplayBitsProc(MOX_DISPLAY_BITS_PROC pfn) {
  MOX_DISPLAY_BITS_PROC before = g_pfnDisplayBits;
  g_pfnDisplayBits = pfn;
  return before;
}

int MoxLoadSheetString(UINT nID, CString& rText) {
  if (g_hStringModule) {
    const int length = VdxLoadString(g_hStringModule, nID, rText);
    // A length of 0 counts as not found and falls through.
    if (length) return length;
  }
  return VdxLoadString(MoxGetInstanceHandle(), nID, rText);
}

int MoxDisplayBits(HDC hDC) {
  if (g_pfnDisplayBits) return g_pfnDisplayBits(hDC);
  // One bit on 4 planes gives 4.
  return ::GetDeviceCaps(hDC, BITSPIXEL) * ::GetDeviceCaps(hDC, PLANES);
}
