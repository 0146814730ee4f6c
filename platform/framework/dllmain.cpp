// Start-up of the framework DLL: its own classes form its class list, its
// resources are searched after every registered extension DLL's, and each
// thread's framework state is freed when the thread ends.
#include "framework/module.h"

#include "framework/internal.h"
#include "framework/threadstate.h"

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  switch (dwReason) {
    case DLL_PROCESS_ATTACH:
      AfxSetFrameworkModule(hInstance);
      fw::InitThreadStateSlot();
      break;
    case DLL_THREAD_DETACH:
      fw::FreeThreadState();
      break;
    case DLL_PROCESS_DETACH:
      fw::FreeThreadStateSlot();
      break;
  }
  return TRUE;
}
