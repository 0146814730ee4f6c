// The framework's window procedure, the creation hook that attaches a new
// window to its CWnd before its first message, and the end of a window's life.
#include "framework/thread.h"
#include "framework/threadstate.h"
#include "framework/wnd.h"

namespace fw {

struct WndAccess {
  // Puts the window under the framework's procedure; the one before is kept
  // for DefWindowProc.
  static void Subclass(CWnd* pWnd, HWND hWnd) {
    WNDPROC old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc) pWnd->m_pfnSuper = old;
  }

  // After WM_NCDESTROY: the thread's loop ends with its main window; the
  // window leaves the map and gets its own procedure back; PostNcDestroy last
  // (it may delete the object).
  static void FinishDestroy(CWnd* pWnd, HWND hWnd) {
    CWinThread* pThread = AfxGetThread();
    if (pThread && pThread->m_pMainWnd == pWnd) {
      pThread->m_pMainWnd = nullptr;
      AfxPostQuitMessage(0);
    }
    if (pWnd->m_pfnSuper &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) == &AfxWndProc)
      SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pWnd->m_pfnSuper));
    pWnd->m_pfnSuper = nullptr;
    GetThreadState()->windows.RemoveHandle(hWnd);
    pWnd->m_hWnd = nullptr;
    pWnd->m_nFlags &= ~WF_CONTINUEMODAL;  // a modal loop on the window ends with it
    pWnd->PostNcDestroy();
  }
};

LRESULT CALLBACK CbtHook(int nCode, WPARAM wParam, LPARAM lParam) {
  ThreadState* state = GetThreadState();
  if (nCode == HCBT_CREATEWND && state->pWndInit) {
    HWND hWnd = reinterpret_cast<HWND>(wParam);
    CWnd* pWnd = state->pWndInit;
    state->pWndInit = nullptr;
    pWnd->Attach(hWnd);
    WndAccess::Subclass(pWnd, hWnd);
  }
  return CallNextHookEx(state->hHookCbt, nCode, wParam, lParam);
}

void HookWindowCreate(CWnd* pWnd) {
  ThreadState* state = GetThreadState();
  if (!state->hHookCbt) state->hHookCbt = SetWindowsHookExA(WH_CBT, &CbtHook, nullptr, GetCurrentThreadId());
  state->pWndInit = pWnd;
}

void UnhookWindowCreate() {
  ThreadState* state = GetThreadState();
  state->pWndInit = nullptr;
  if (state->hHookCbt) {
    UnhookWindowsHookEx(state->hHookCbt);
    state->hHookCbt = nullptr;
  }
}

void SubclassWithFramework(CWnd* pWnd, HWND hWnd) { WndAccess::Subclass(pWnd, hWnd); }

}  // namespace fw

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (!pWnd) return DefWindowProcA(hWnd, nMsg, wParam, lParam);
  return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  fw::ThreadState* state = fw::GetThreadState();
  const MSG saved = state->lastSentMsg;
  state->lastSentMsg.hwnd = hWnd;
  state->lastSentMsg.message = nMsg;
  state->lastSentMsg.wParam = wParam;
  state->lastSentMsg.lParam = lParam;
  LRESULT result = pWnd->WindowProc(nMsg, wParam, lParam);
  if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) fw::WndAccess::FinishDestroy(pWnd, hWnd);
  state->lastSentMsg = saved;
  return result;
}
