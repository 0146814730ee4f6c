/*
 * Keeps one ThreadState per thread in a TLS slot, made on a thread's first request.
 * InitThreadStateSlot has to come first, and FreeThreadStateSlot frees the state of the calling
 * thread only.
 */
#include "framework/threadstate.h"

namespace {
DWORD g_tlsSlot = TLS_OUT_OF_INDEXES;
}

namespace fw {

void ThreadState::DeleteTemporaries() {
  windows.DeleteTemp();
  menus.DeleteTemp();
  dcs.DeleteTemp();
  imageLists.DeleteTemp();
  gdiObjects.DeleteTemp();
  pens.DeleteTemp();
  brushes.DeleteTemp();
  fonts.DeleteTemp();
  bitmaps.DeleteTemp();
  palettes.DeleteTemp();
}

void InitThreadStateSlot() { g_tlsSlot = TlsAlloc(); }

void FreeThreadStateSlot() {
  if (g_tlsSlot == TLS_OUT_OF_INDEXES) return;
  FreeThreadState();
  TlsFree(g_tlsSlot);
  g_tlsSlot = TLS_OUT_OF_INDEXES;
}

ThreadState* GetThreadState() {
  ThreadState* state = static_cast<ThreadState*>(TlsGetValue(g_tlsSlot));
  if (!state) {
    state = new ThreadState;
    TlsSetValue(g_tlsSlot, state);
  }
  return state;
}

void FreeThreadState() {
  if (g_tlsSlot == TLS_OUT_OF_INDEXES) return;
  ThreadState* state = static_cast<ThreadState*>(TlsGetValue(g_tlsSlot));
  if (!state) return;
  // The slot is emptied before the delete, so code reached from the destructors cannot get the
  // half-destroyed state back.
  TlsSetValue(g_tlsSlot, nullptr);
  delete state;
}

}  // namespace fw
