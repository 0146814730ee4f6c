/*
 * Defines the class records of CShape and CSquare and registers the DLL with the framework when a
 * process attaches, undoing that on detach.
 */
#include "shapes.h"

IMPLEMENT_DYNAMIC(CShape, CObject)
IMPLEMENT_DYNCREATE(CSquare, CShape)

static AFX_EXTENSION_MODULE g_shapesModule;

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    AfxInitExtensionModule(g_shapesModule, hInstance);
    new CDynLinkLibrary(g_shapesModule);
  } else if (dwReason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(g_shapesModule);
  }
  return TRUE;
}
