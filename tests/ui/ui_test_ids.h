// Resource numbers of the moxcmn tests.
#pragma once

#define IDS_FORMAT_TWO 100
#define IDS_FORMAT_FIVE 101
#define IDS_EMPTY_MISSING 102
#define IDS_LONG 103  // 300 letters, a to z over and over

#define IDB_PICTURE 200

#define IDD_MOX 300
#define IDC_EDIT 3001
#define IDC_EDIT_DISABLED 3002
#define IDC_LIST_COMBO 3003
#define IDC_EDIT_COMBO 3004
#define IDC_BUTTON 3005
#define IDC_GROUP 3006
#define IDC_IN_GROUP 3007
#define IDC_EMPTY_GROUP 3008
#define IDC_AFTER_COMBO 3009
#define IDC_LIST 3010

#define IDD_MOX_CHILD 301

#define IDD_MOX_PAGE 310
#define IDC_PAGE_FIELD 3101
