// Start-up of moxbase.dll: an extension module of the framework, so that its
// run-time class records are known to the framework by name.
#include "base/moxdefs.h"

static AFX_EXTENSION_MODULE g_moxbaseModule;

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    AfxInitExtensionModule(g_moxbaseModule, hInstance);
    new CDynLinkLibrary(g_moxbaseModule);
  } else if (dwReason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(g_moxbaseModule);
  }
  return TRUE;
}
