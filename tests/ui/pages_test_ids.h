// Resource numbers of the page and sheet tests.
#pragma once

#define IDS_PAGE_TWO 400

#define IDD_PAGE_ONE 410
#define IDC_LINE 4101
#define IDC_NOTES 4102
#define IDC_CHOICE 4103
#define IDC_BROWSE 4104
#define IDC_HIDDEN 4105
#define IDC_OPTIONS 4106
#define IDC_SHOWN 4107

#define IDD_PAGE_TWO 420
#define IDC_OTHER 4201

#define IDD_CHILD 430
