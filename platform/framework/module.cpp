/*
 * Keeps one registry, under one lock, of class records grouped by module and of registered
 * extension DLLs. Each AFX_CLASSINIT files its record under the module that contains it;
 * AfxInitExtensionModule then reads that list into the DLL's state, and a CDynLinkLibrary copies
 * the state and joins the chain. So the state must be filled before the library object is
 * constructed. Resource searches try the current resource handle, then the chain, then the
 * framework.
 */
#include "framework/module.h"

#include "framework/internal.h"
#include "framework/lock.h"

namespace {

// Class lists per module, found by the address of each record, so that a
// DLL's records stay apart from the host's whatever the order of loading.
struct ModuleClasses {
  HMODULE hModule;
  CRuntimeClass* pFirst;
  ModuleClasses* pNext;
};

struct Registry {
  CCriticalSectionLock lock;
  ModuleClasses* modules = nullptr;
  CDynLinkLibrary* libraries = nullptr;
  HINSTANCE resource = nullptr;
  HMODULE framework = nullptr;  // searched after every registered DLL
};

Registry& TheRegistry() {
  // Built on the first call, so static constructors in any source file can register classes before
  // other globals exist.
  static Registry registry;
  return registry;
}

HMODULE ModuleOfAddress(const void* p) {
  HMODULE h = nullptr;
  // The flags make p an address rather than a module name and leave the reference count alone, so
  // the lookup does not keep a DLL loaded.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<LPCSTR>(p), &h);
  return h;
}

// The caller must hold r.lock.
ModuleClasses* FindModule(Registry& r, HMODULE h) {
  for (ModuleClasses* m = r.modules; m; m = m->pNext)
    if (m->hModule == h) return m;
  return nullptr;
}

// Tests the string itself because FindResource sees only blocks of 16: IDs 32 to 47 share block 3,
// which exists if any one of them does. An empty string counts as absent.
bool HasString(HMODULE h, UINT nID) {
  // Windows would read a null module as the host program.
  if (!h) return false;
  const WCHAR* p = nullptr;
  // With a zero buffer size LoadStringW hands back a pointer to the resource text.
  return LoadStringW(h, nID, reinterpret_cast<LPWSTR>(&p), 0) > 0;
}

}  // namespace

void AfxSetFrameworkModule(HMODULE hModule) {
  Registry& r = TheRegistry();
  CSingleLock guard(r.lock);
  r.framework = hModule;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) {
  Registry& r = TheRegistry();
  CSingleLock guard(r.lock);
  HMODULE h = ModuleOfAddress(pNewClass);
  ModuleClasses* m = FindModule(r, h);
  if (!m) {
    m = new ModuleClasses{h, nullptr, r.modules};
    r.modules = m;
  }
  // Records go in at the front: registering A, then B, gives B, A.
  pNewClass->m_pNextClass = m->pFirst;
  m->pFirst = pNewClass;
}

CRuntimeClass* AfxGetModuleClassList(HMODULE hModule) {
  Registry& r = TheRegistry();
  CSingleLock guard(r.lock);
  ModuleClasses* m = FindModule(r, hModule);
  return m ? m->pFirst : nullptr;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (!lpszClassName) return nullptr;
  Registry& r = TheRegistry();
  CSingleLock guard(r.lock);
  // The newest module is searched first, so its class wins when two modules use the same name.
  for (ModuleClasses* m = r.modules; m; m = m->pNext)
    for (CRuntimeClass* c = m->pFirst; c; c = c->m_pNextClass)
      if (lstrcmpA(c->m_lpszClassName, lpszClassName) == 0) return c;
  return nullptr;
}

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
  state.hModule = hModule;
  state.hResource = hModule;
  // This is the head of the list at this moment; a class registered later goes in front of it and
  // is not reached from here. It is null if the module has no records.
  state.pFirstSharedClass = AfxGetModuleClassList(hModule);
  state.bInitialized = TRUE;
  return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state) {
  if (!state.bInitialized) return;
  Registry& r = TheRegistry();
  // The library destructor takes this lock again, which works because a critical section is
  // re-entrant.
  CSingleLock guard(r.lock);
  for (CDynLinkLibrary* lib = r.libraries; lib;) {
    CDynLinkLibrary* next = lib->m_pNextDLL;
    // The library objects are deleted here, so they must have been made with new; next was read
    // beforehand because the link dies with the object.
    if (lib->m_hModule == state.hModule) delete lib;
    lib = next;
  }
  // Walking the links rather than the nodes lets the head and later nodes be unlinked alike. Only
  // the node is freed, not the class records.
  for (ModuleClasses** pm = &r.modules; *pm; pm = &(*pm)->pNext) {
    if ((*pm)->hModule == state.hModule) {
      ModuleClasses* dead = *pm;
      *pm = dead->pNext;
      delete dead;
      break;
    }
  }
  state.bInitialized = FALSE;
}

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CObject)

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state)
    : m_hModule(state.hModule),
      m_hResource(state.hResource),
      m_pClassList(state.pFirstSharedClass),
      m_pNextDLL(nullptr) {
  Registry& r = TheRegistry();
  CSingleLock guard(r.lock);
  // Appending keeps registration order, which decides which DLL wins when several hold the same
  // resource.
  CDynLinkLibrary** tail = &r.libraries;
  while (*tail) tail = &(*tail)->m_pNextDLL;
  *tail = this;
}

CDynLinkLibrary::~CDynLinkLibrary() {
  Registry& r = TheRegistry();
  CSingleLock guard(r.lock);
  // An object no longer in the chain is simply not found, and nothing changes.
  for (CDynLinkLibrary** p = &r.libraries; *p; p = &(*p)->m_pNextDLL) {
    if (*p == this) {
      *p = m_pNextDLL;
      break;
    }
  }
}

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleA(nullptr); }

HINSTANCE AfxGetResourceHandle() {
  Registry& r = TheRegistry();
  CSingleLock guard(r.lock);
  // Setting a null handle therefore brings back the host program.
  return r.resource ? r.resource : GetModuleHandleA(nullptr);
}

void AfxSetResourceHandle(HINSTANCE hResource) {
  Registry& r = TheRegistry();
  CSingleLock guard(r.lock);
  r.resource = hResource;
}

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType) {
  HINSTANCE first = AfxGetResourceHandle();
  if (FindResourceA(first, lpszName, lpszType)) return first;
  Registry& r = TheRegistry();
  CSingleLock guard(r.lock);
  for (CDynLinkLibrary* lib = r.libraries; lib; lib = lib->m_pNextDLL)
    if (lib->m_hResource && FindResourceA(lib->m_hResource, lpszName, lpszType)) return lib->m_hResource;
  if (r.framework && FindResourceA(r.framework, lpszName, lpszType)) return r.framework;
  // Not null, so the result alone does not prove that the resource exists.
  return first;
}

HINSTANCE AfxFindStringResourceHandle(UINT nID) {
  HINSTANCE first = AfxGetResourceHandle();
  if (HasString(first, nID)) return first;
  Registry& r = TheRegistry();
  CSingleLock guard(r.lock);
  for (CDynLinkLibrary* lib = r.libraries; lib; lib = lib->m_pNextDLL)
    if (HasString(lib->m_hResource, nID)) return lib->m_hResource;
  if (HasString(r.framework, nID)) return r.framework;
  // Unlike AfxFindResourceHandle, a miss is reported as null.
  return nullptr;
}
