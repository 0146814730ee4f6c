#include "controls/window_data.h"

namespace moxctl {

void FreeWindowData(HWND hWnd) {
  void* data = reinterpret_cast<void*>(::SetWindowLongPtrA(hWnd, 0, 0));
  if (!data) return;
  HGLOBAL hMem = ::GlobalHandle(data);
  ::GlobalUnlock(hMem);
  ::GlobalFree(hMem);
}

BOOL NewLook() {
  // GetVersion's low byte is the major version.
  return LOBYTE(LOWORD(::GetVersion())) > 3;
}

}  // namespace moxctl
