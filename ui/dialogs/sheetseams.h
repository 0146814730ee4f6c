// Seams of the owner-drawn sheet and the wizard, as AfxSetWinHelpProc is the
// framework's: a test replaces what they read from the system.
#pragma once
#include "moxcmn_api.h"

// The module whose string table gives the sheet's button captions first; a
// caption it lacks comes from moxcmn's own. Null: moxcmn's own only. Returns
// the module set before.
MOX_API HINSTANCE MoxSetSheetStringModule(HINSTANCE hModule);

// The bits per pixel of the display a DC draws on, which chooses the wizard's
// 256-colour or low-colour pictures. Null: GetDeviceCaps. Returns the one before.
typedef int(CALLBACK* MOX_DISPLAY_BITS_PROC)(HDC hDC);
MOX_API MOX_DISPLAY_BITS_PROC MoxSetDisplayBitsProc(MOX_DISPLAY_BITS_PROC pfn);
