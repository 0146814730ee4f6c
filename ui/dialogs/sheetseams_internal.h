// What the seams of sheetseams.h give, for the sheet and the wizard (not exported).
#pragma once
#include "dialogs/sheetseams.h"

// A string of the sheet's buttons: from the seam's module, else moxcmn's own.
int MoxLoadSheetString(UINT nID, CString& rText);
// The bits per pixel of the display the DC draws on.
int MoxDisplayBits(HDC hDC);
