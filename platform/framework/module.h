// Extension modules and the resource search chain. A DLL built on the framework
// calls AfxInitExtensionModule once from DllMain and creates a CDynLinkLibrary;
// from then on its classes are known by name and its resources are found by
// AfxFindResourceHandle after the host program's.
#pragma once
#include "framework/object.h"

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized;
  HMODULE hModule;
  HMODULE hResource;
  CRuntimeClass* pFirstSharedClass;  // the module's class list
};

FW_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Unlinks the module's CDynLinkLibrary objects and forgets its class list; call
// from DLL_PROCESS_DETACH.
FW_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state);

class FW_API CDynLinkLibrary : public CObject {
  DECLARE_DYNAMIC(CDynLinkLibrary)
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state);
  ~CDynLinkLibrary() override;

  HMODULE m_hModule;
  HMODULE m_hResource;
  CRuntimeClass* m_pClassList;
  CDynLinkLibrary* m_pNextDLL;  // chain in registration order
};

// The host program's instance, and the handle searched first for resources
// (the host program unless changed). The chain ends with the framework itself.
FW_API HINSTANCE AfxGetInstanceHandle();
FW_API HINSTANCE AfxGetResourceHandle();
FW_API void AfxSetResourceHandle(HINSTANCE hResource);

// The first module of the chain (resource handle, then every registered DLL)
// that holds the resource; the resource handle when none does.
FW_API HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);

// The first module of the chain that holds string nID; null when none does.
FW_API HINSTANCE AfxFindStringResourceHandle(UINT nID);
