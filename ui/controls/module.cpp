// Start-up of moxcmn: the common controls are ready before any window of the
// library is made, the instance is kept, the library joins the framework's
// chain of extension modules (its classes and resources are found through it),
// and its three window classes are registered for the whole process.
#include "controls/module.h"

#include "controls/treecombo.h"

#include <commctrl.h>

namespace {

HINSTANCE g_hInstance = nullptr;
AFX_EXTENSION_MODULE g_moxcmnModule = {};
// The classes are this library's: only then does the end of the library unregister
// them (a failed load ends too, and a class of the same name may be another's).
bool g_classesRegistered = false;

// Static initialisation runs before DllMain: the tree view class exists from then on.
struct CommonControls {
  CommonControls() {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
  }
} g_commonControls;

const UINT kControlClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_GLOBALCLASS;
// In registration order; unregistered in the reverse order.
const char* const kClassNames[] = {DBECOMBOBOX_CLASS, IBKGNDWINDOW_CLASS, IEDITCONTROL_CLASS};

bool RegisterControlClass(WNDPROC proc, const char* name) {
  WNDCLASSA wc = {};
  wc.style = kControlClassStyle;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = sizeof(void*);
  wc.hInstance = g_hInstance;
  wc.lpszClassName = name;
  return ::RegisterClassA(&wc) != 0;
}

// The system edit class with this library's procedure and name. The system's
// class is local to the system; this one is global, so that the windows of any
// module of the process (a dialog template of the console, say) can make it.
bool RegisterEditClass() {
  WNDCLASSA wc;
  if (!::GetClassInfoA(nullptr, "EDIT", &wc)) return false;
  wc.style |= CS_GLOBALCLASS;
  wc.lpfnWndProc = IEditProc;
  wc.hInstance = g_hInstance;
  wc.lpszClassName = IEDITCONTROL_CLASS;
  return ::RegisterClassA(&wc) != 0;
}

void UnregisterClasses(int count) {
  while (count-- > 0) ::UnregisterClassA(kClassNames[count], g_hInstance);
}

// In order, all three or none: a class left behind would outlive the library's code.
bool RegisterClasses() {
  const auto failed = [](int registered) {
    UnregisterClasses(registered);
    return false;
  };
  if (!RegisterControlClass(dbecWinProc, DBECOMBOBOX_CLASS)) return false;
  if (!RegisterControlClass(IBkWinProc, IBKGNDWINDOW_CLASS)) return failed(1);
  if (!RegisterEditClass()) return failed(2);
  return true;
}

}  // namespace

HINSTANCE MoxGetInstanceHandle() { return g_hInstance; }

int EnableTreeListCombo() { return 1; }

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    g_hInstance = hInstance;
    if (!AfxInitExtensionModule(g_moxcmnModule, hInstance)) return FALSE;
    new CDynLinkLibrary(g_moxcmnModule);
    if (!RegisterClasses()) {
      AfxTermExtensionModule(g_moxcmnModule);
      return FALSE;
    }
    g_classesRegistered = true;
  } else if (dwReason == DLL_PROCESS_DETACH) {
    if (g_classesRegistered) UnregisterClasses(3);
    g_classesRegistered = false;
    AfxTermExtensionModule(g_moxcmnModule);
  }
  return TRUE;
}
