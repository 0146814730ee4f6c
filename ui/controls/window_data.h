// The data block of a window of the library's own classes: zero-filled
// moveable global memory, locked for the window's life, its address kept in
// the window's extra word.
#pragma once
#include <windows.h>

namespace moxctl {

// A new block for the window, stored in its extra word; null when the memory
// cannot be had.
template <class Data>
Data* AllocWindowData(HWND hWnd) {
  HGLOBAL hMem = ::GlobalAlloc(GHND, sizeof(Data));
  if (!hMem) return nullptr;
  Data* data = static_cast<Data*>(::GlobalLock(hMem));
  if (!data) {
    ::GlobalFree(hMem);
    return nullptr;
  }
  ::SetWindowLongPtrA(hWnd, 0, reinterpret_cast<LONG_PTR>(data));
  return data;
}

// The window's block; null before its creation has made one and after its end.
template <class Data>
Data* WindowData(HWND hWnd) {
  return reinterpret_cast<Data*>(::GetWindowLongPtrA(hWnd, 0));
}

// Frees the window's block, if any, and clears the extra word.
void FreeWindowData(HWND hWnd);

// Whether the operating system draws the new look (major version above 3).
BOOL NewLook();

}  // namespace moxctl
