// Resource numbers of the sheet and wizard tests.
#pragma once

// A page with an edit field, a labelled field, a push button and a check box.
#define IDD_SHEET_PAGE 500
#define IDC_SHEET_EDIT 5001
#define IDC_SHEET_LABEL 5002
#define IDC_SHEET_NAME 5003
#define IDC_SHEET_REFRESH 5004
#define IDC_SHEET_VERBOSE 5005
// A wizard page: a text and an edit field.
#define IDD_WIZARD_PAGE 510
#define IDC_WIZARD_EDIT 5101

// Page captions (tabs).
#define IDS_TAB_FIRST 520  // 520 ... 529

// The Apply caption the tests give the sheet, with its width.
#define IDS_TEST_APPLY 61986

// Wizard pictures: low-colour and 256-colour forms.
#define IDB_WIZ_BACK4 530
#define IDB_WIZ_BACK8 531
#define IDB_WIZ_LARGE4 532
#define IDB_WIZ_LARGE8 533
#define IDB_WIZ_SMALL4 534
#define IDB_WIZ_SMALL8 535
