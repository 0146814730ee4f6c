/*
 * Keeps one procedure pointer that starts at the system help call; installing swaps it, and each
 * request calls whichever is current.
 */
#include "framework/help.h"

namespace {

BOOL WINAPI SystemWinHelp(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
  return ::WinHelpA(hWndMain, lpszHelp, uCommand, dwData);
}

AFX_WINHELP_PROC volatile g_winHelp = SystemWinHelp;

}  // namespace

AFX_WINHELP_PROC AFXAPI AfxSetWinHelpProc(AFX_WINHELP_PROC pfn) {
  // The exchange is atomic, so competing installers each get back the one they replaced; null
  // stores SystemWinHelp, keeping the pointer callable.
  return reinterpret_cast<AFX_WINHELP_PROC>(InterlockedExchangePointer(
      reinterpret_cast<PVOID volatile*>(&g_winHelp), reinterpret_cast<PVOID>(pfn ? pfn : SystemWinHelp)));
}

BOOL AFXAPI AfxWinHelp(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
  return g_winHelp(hWndMain, lpszHelp, uCommand, dwData);
}
