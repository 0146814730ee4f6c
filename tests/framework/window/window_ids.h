// Resource numbers of the window tests' templates.
#pragma once

#define IDD_SAMPLE 100
#define IDC_NAME 1001
#define IDC_SAVE 1002

#define IDD_EMPTY 101

#define IDD_PAGE_ONE 200
#define IDD_PAGE_TWO 201
#define IDC_PAGE_EDIT 2001
#define IDC_PAGE_EDIT2 2002
#define IDC_PAGE_BUTTON 2003
#define IDS_PAGE_TWO_CAPTION 2100
