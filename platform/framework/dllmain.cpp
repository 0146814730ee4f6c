// Start-up of the framework DLL: its own classes form its class list, and its
// resources are searched after every registered extension DLL's.
#include "framework/module.h"

#include "framework/internal.h"

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(hInstance);
    AfxSetFrameworkModule(hInstance);
  }
  return TRUE;
}
