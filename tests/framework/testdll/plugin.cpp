// Test extension DLL loaded at run time: one creatable class and one string.
#include "framework/framework.h"
#include "shapes_ids.h"

class CPluginThing : public CObject {
  DECLARE_DYNCREATE(CPluginThing)
};
IMPLEMENT_DYNCREATE(CPluginThing, CObject)

static AFX_EXTENSION_MODULE g_pluginModule;

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    AfxInitExtensionModule(g_pluginModule, hInstance);
    new CDynLinkLibrary(g_pluginModule);
  } else if (dwReason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(g_pluginModule);
  }
  return TRUE;
}
