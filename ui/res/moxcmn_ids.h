// Resource numbers of moxcmn.dll (plain defines, read by the resource compiler).
#pragma once

// Context menu texts.
#define IDS_MOX_HELP_TOPICS 1
#define IDS_MOX_WHATS_THIS 2
#define IDS_MOX_UNDO 7
#define IDS_MOX_CUT 8
#define IDS_MOX_COPY 9
#define IDS_MOX_PASTE 10
#define IDS_MOX_CLEAR 11

// The tree-list combo box's drop arrow: 7 x 4, black on transparent red.
#define IDB_MOX_DROPARROW 129
