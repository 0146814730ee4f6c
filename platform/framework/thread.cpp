/*
 * Runs the message loops of the main thread and of further threads, each finding its thread object
 * through per-thread state. AfxWinMain and ThreadStart both call InitInstance and then Run, or
 * ExitInstance if that fails. Run alternates idle passes with PumpMessage, which offers a message
 * to PreTranslateMessage before dispatching it. A CWinApp registers itself on construction, so it
 * must exist before AfxWinMain is called.
 */
#include "framework/thread.h"

#include <process.h>

#include "framework/help.h"
#include "framework/threadstate.h"
#include "framework/wnd.h"

namespace {
CWinApp* volatile g_pApp = nullptr;
}

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread()
    : m_pMainWnd(nullptr), m_bAutoDelete(TRUE), m_hThread(nullptr), m_nThreadID(0), m_msgCur() {}

CWinThread::~CWinThread() {
  if (m_hThread) ::CloseHandle(m_hThread);
  fw::ThreadState* state = fw::GetThreadState();
  // The object may be deleted on another thread, whose own entry must stay as it is.
  if (state->pCurrentThread == this) state->pCurrentThread = nullptr;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  if (m_hThread) return FALSE;
  // Made suspended, so the object knows its thread before the thread can end and delete it.
  unsigned id = 0;
  uintptr_t h = _beginthreadex(lpSecurityAttrs, nStackSize, &CWinThread::ThreadStart, this,
                               dwCreateFlags | CREATE_SUSPENDED, &id);
  if (!h) return FALSE;
  m_hThread = reinterpret_cast<HANDLE>(h);
  m_nThreadID = id;
  if (!(dwCreateFlags & CREATE_SUSPENDED)) ::ResumeThread(m_hThread);
  return TRUE;
}

unsigned __stdcall CWinThread::ThreadStart(void* pParam) {
  CWinThread* pThread = static_cast<CWinThread*>(pParam);
  fw::GetThreadState()->pCurrentThread = pThread;
  // When InitInstance returns FALSE the loop is skipped and the thread ends with the result of
  // ExitInstance.
  int code = pThread->InitInstance() ? pThread->Run() : pThread->ExitInstance();
  fw::GetThreadState()->pCurrentThread = nullptr;
  // May delete the object, so the exit code was saved and the thread's entry cleared beforehand.
  pThread->Delete();
  return static_cast<unsigned>(code);
}

DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
BOOL CWinThread::SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }

BOOL CWinThread::InitInstance() { return FALSE; }

// Calls OnIdle while the queue is empty, until it returns FALSE, and then waits in PumpMessage for
// the next message.
int CWinThread::Run() {
  LONG idleCount = 0;
  bool idle = true;
  for (;;) {
    while (idle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      // These messages come often or need little follow-up, so they don't start a new round of
      // idle work.
      if (m_msgCur.message != WM_TIMER && m_msgCur.message != WM_MOUSEMOVE && m_msgCur.message != WM_PAINT &&
          m_msgCur.message != WM_NCMOUSEMOVE) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinThread::PumpMessage() {
  // Zero means WM_QUIT, which ends Run.
  if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageA(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  CWnd* pMainWnd = GetMainWnd();
  // Tested here, not through GetSafeHwnd: a member call on the pointer would let
  // the compiler take it for non-null and drop the test below.
  if (CWnd::WalkPreTranslateTree(pMainWnd ? pMainWnd->m_hWnd : nullptr, pMsg)) return TRUE;
  // A message of another top-level window (a modeless dialog, say) still
  // reaches the main window's pre-translation.
  if (pMainWnd && pMsg->hwnd) {
    CWnd* pTop = CWnd::FromHandle(pMsg->hwnd)->GetTopLevelParent();
    // Messages of the main window's own tree were already offered to it by the walk above, so they
    // aren't offered twice.
    if (pTop->GetSafeHwnd() != pMainWnd->m_hWnd) return pMainWnd->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
  // Run passes 0 and then 1, so the temporaries are deleted on the second pass and idling stops
  // there.
  if (lCount <= 0) return TRUE;  // one more pass, then the clean-up below
  fw::GetThreadState()->DeleteTemporaries();
  return FALSE;
}

// After WM_QUIT, wParam holds the exit code. If no message was ever fetched, m_msgCur is still
// zeroed and the result is 0.
int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_pszAppName(lpszAppName),
      m_pszHelpFilePath(nullptr),
      m_hInstance(::GetModuleHandleA(nullptr)),
      m_bHelpMode(FALSE),
      m_nModalCount(0) {
  // Delete then leaves the application object alone.
  m_bAutoDelete = FALSE;
  m_nThreadID = ::GetCurrentThreadId();
  g_pApp = this;
  fw::GetThreadState()->pCurrentThread = this;
}

CWinApp::~CWinApp() {
  if (g_pApp == this) g_pApp = nullptr;
}

// Calls nest: two disables need two enables, and surplus enables are ignored so the count can't
// fall below zero.
void CWinApp::EnableModeless(BOOL bEnable) {
  if (bEnable) {
    if (m_nModalCount > 0) --m_nModalCount;
  } else {
    ++m_nModalCount;
  }
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  CWnd* pMainWnd = m_pMainWnd;
  AfxWinHelp(pMainWnd->GetSafeHwnd(), m_pszHelpFilePath, nCmd, dwData);
}

CWinApp* AFXAPI AfxGetApp() { return g_pApp; }

CWinThread* AFXAPI AfxGetThread() { return fw::GetThreadState()->pCurrentThread; }

CWnd* AFXAPI AfxGetMainWnd() {
  CWinThread* pThread = AfxGetThread();
  return pThread ? pThread->GetMainWnd() : nullptr;
}

void AFXAPI AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  // This test makes the cast below valid.
  if (!pThreadClass || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) return nullptr;
  CWinThread* pThread = static_cast<CWinThread*>(pThreadClass->CreateObject());
  if (!pThread) return nullptr;
  // The thread is always made suspended, so its priority is set before it runs any code and the
  // object can't be deleted during these calls.
  if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
    pThread->Delete();
    return nullptr;
  }
  pThread->SetThreadPriority(nPriority);
  if (!(dwCreateFlags & CREATE_SUSPENDED)) pThread->ResumeThread();
  return pThread;
}

// Passing an info structure asks whether a handler exists without running it. The main window is
// asked before the application.
BOOL AFXAPI AfxHelpEnabled() {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  AFX_CMDHANDLERINFO info;
  CWnd* pMainWnd = app->m_pMainWnd;
  if (pMainWnd && pMainWnd->OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, &info)) return TRUE;
  return app->OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, &info);
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  app->m_hInstance = hInstance;
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}
