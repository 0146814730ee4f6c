// Per-thread state of the framework: the handle maps, the thread object, the
// window being created and the message being handled.
#pragma once
#include "framework/dc.h"
#include "framework/gdi.h"
#include "framework/handlemap.h"
#include "framework/imagelist.h"
#include "framework/menu.h"
#include "framework/wnd.h"

class CWinThread;

namespace fw {

template <>
struct HandleTraits<CWnd> {
  static void Set(CWnd* p, HWND h) { p->m_hWnd = h; }
};
template <>
struct HandleTraits<CMenu> {
  static void Set(CMenu* p, HMENU h) { p->m_hMenu = h; }
};
template <>
struct HandleTraits<CDC> {
  static void Set(CDC* p, HDC h) { p->m_hDC = p->m_hAttribDC = h; }
};
template <>
struct HandleTraits<CImageList> {
  static void Set(CImageList* p, HIMAGELIST h) { p->m_hImageList = h; }
};
#define FW_GDI_TRAITS(T)                                              \
  template <>                                                         \
  struct HandleTraits<T> {                                            \
    static void Set(T* p, HGDIOBJ h) { p->m_hObject = h; }            \
  };
FW_GDI_TRAITS(CGdiObject)
FW_GDI_TRAITS(CPen)
FW_GDI_TRAITS(CBrush)
FW_GDI_TRAITS(CFont)
FW_GDI_TRAITS(CBitmap)
FW_GDI_TRAITS(CPalette)
#undef FW_GDI_TRAITS

struct ThreadState {
  HandleMap<CWnd, HWND> windows;
  HandleMap<CMenu, HMENU> menus;
  HandleMap<CDC, HDC> dcs;
  HandleMap<CImageList, HIMAGELIST> imageLists;
  HandleMap<CGdiObject, HGDIOBJ> gdiObjects;
  HandleMap<CPen, HGDIOBJ> pens;
  HandleMap<CBrush, HGDIOBJ> brushes;
  HandleMap<CFont, HGDIOBJ> fonts;
  HandleMap<CBitmap, HGDIOBJ> bitmaps;
  HandleMap<CPalette, HGDIOBJ> palettes;

  CWinThread* pCurrentThread = nullptr;  // the CWinThread running on this thread
  CWnd* pWndInit = nullptr;              // the object whose window is being created
  HHOOK hHookCbt = nullptr;              // the creation hook while pWndInit is set
  MSG lastSentMsg = {};                  // the message being handled (for Default)
  char szClassName[96] = {};             // AfxRegisterWndClass's answer

  // Deletes every temporary wrapper of the thread.
  void DeleteTemporaries();
};

// The calling thread's state, made on first use.
ThreadState* GetThreadState();
// Frees the calling thread's state (its temporary wrappers with it).
void FreeThreadState();
// Allocates and frees the thread-state slot with the framework DLL.
void InitThreadStateSlot();
void FreeThreadStateSlot();

// TRUE for a null object pointer, even where the compiler could assume `this` is not null.
inline bool IsNullObject(const void* p) {
  asm("" : "+r"(p));
  return p == nullptr;
}

}  // namespace fw
