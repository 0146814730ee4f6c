// Start-up of moxcmn: the common controls are ready before any window of the
// library is made, the instance is kept, and the library joins the framework's
// chain of extension modules (its classes and resources are found through it).
#include "controls/module.h"

#include <commctrl.h>

namespace {

HINSTANCE g_hInstance = nullptr;
AFX_EXTENSION_MODULE g_moxcmnModule = {};

// Static initialisation runs before DllMain: the tree view class exists from then on.
struct CommonControls {
  CommonControls() {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
  }
} g_commonControls;

}  // namespace

HINSTANCE MoxGetInstanceHandle() { return g_hInstance; }

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    g_hInstance = hInstance;
    if (!AfxInitExtensionModule(g_moxcmnModule, hInstance)) return FALSE;
    new CDynLinkLibrary(g_moxcmnModule);
  } else if (dwReason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(g_moxcmnModule);
  }
  return TRUE;
}
