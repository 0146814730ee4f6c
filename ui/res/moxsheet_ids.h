// Resource numbers of the owner-drawn sheet and the wizard (plain defines, read
// by the resource compiler).
#pragma once

// Wizard buttons.
#define IDS_MOX_WIZ_BACK 3
#define IDS_MOX_WIZ_NEXT 4
#define IDS_MOX_WIZ_FINISH 5
#define IDS_MOX_WIZ_CANCEL 6

// Sheet buttons. A caption may end in a line feed and the button's width in
// dialog units.
#define IDS_MOX_SHEET_OK 61984
#define IDS_MOX_SHEET_CANCEL 61985
#define IDS_MOX_SHEET_APPLY 61986
#define IDS_MOX_SHEET_HELP 61987
#define IDS_MOX_SHEET_CLOSE 61988  // OK's caption after CancelToClose
