// The WinHelp seam: every help request of the framework and of the libraries
// built on it goes through AfxWinHelp. By default that is the system's WinHelpA;
// a test installs its own procedure to record the requests.
#pragma once
#include "framework/fwdefs.h"

typedef BOOL(WINAPI* AFX_WINHELP_PROC)(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData);

// Installs pfn (null: the system's WinHelpA again) and returns the one before.
FW_API AFX_WINHELP_PROC AFXAPI AfxSetWinHelpProc(AFX_WINHELP_PROC pfn);
FW_API BOOL AFXAPI AfxWinHelp(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData);
