// Resource numbers of the framework DLL (plain defines, read by the resource compiler).
#pragma once

// Scroll-arrow strip: five images of equal size side by side.
#define AFX_IDB_SCROLL_ARROWS 30989

// Property sheet buttons.
#define AFX_IDS_PS_OK 61856
#define AFX_IDS_PS_CANCEL 61857
#define AFX_IDS_PS_APPLY_NOW 61858
#define AFX_IDS_PS_HELP 61859
