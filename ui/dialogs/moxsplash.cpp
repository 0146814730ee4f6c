/*
 * Runs a splash dialog on a thread of its own and takes it down on request. StartSplashing resumes
 * the thread and waits for an event that Create sets; StopSplashing posts a registered message and
 * waits for the thread to end. The thread's PreTranslateMessage catches that message and destroys
 * the window at once, or by timer when a minimum time is still running. Both threads share
 * m_hThread, which is only to be taken through TakeThreadHandle.
 */
#include "dialogs/moxsplash.h"

#include <algorithm>

#include "dialogs/vdxutil.h"
#include "res/splash_ids.h"

namespace {

const UINT_PTR kMinimumTimer = 3;

MoxSplashThread::TickSource volatile g_pfnTicks = &::GetTickCount;

DWORD Ticks() { return g_pfnTicks(); }

int MajorVersion() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;
  // A failed query gives 0, which the constructor treats like a version below 4 and so picks the
  // old template.
  return ::GetVersionExA(&info) ? static_cast<int>(info.dwMajorVersion) : 0;
}

}  // namespace

// The splash window.

MoxSplash::MoxSplash(CWnd* pParent)
    : MoxSplashBase(IDD_MOX_SPLASH, pParent),
      m_nDialogID(IDD_MOX_SPLASH),
      m_nMinSeconds(-1),
      m_nStopMessage(0),
      m_hThread(nullptr),
      m_hStartEvent(nullptr) {
  if (MajorVersion() < 4) {
    m_nDialogID = IDD_MOX_SPLASH_OLD;
    m_lpszTemplateName = MAKEINTRESOURCEA(IDD_MOX_SPLASH_OLD);
    m_nIDHelp = IDD_MOX_SPLASH_OLD;
  }
}

// Waits for the thread, which uses this object until it ends.
MoxSplash::~MoxSplash() { StopSplashing(TRUE); }

BOOL MoxSplash::OnInitDialog() {
  MoxSplashBase::OnInitDialog();
  const bool newLook = m_nDialogID == IDD_MOX_SPLASH;
  PlaceAroundPicture(::GetSystemMetrics(newLook ? SM_CXDLGFRAME : SM_CXBORDER),
                     ::GetSystemMetrics(newLook ? SM_CYDLGFRAME : SM_CYBORDER), 0);
  return TRUE;
}

BOOL MoxSplash::Create(CWnd* pParent) {
  const BOOL created = CDialog::Create(static_cast<UINT>(m_nDialogID), pParent);
  if (created) SetForegroundWindow();
  // Set after a failed creation too, or StartSplashing would wait forever.
  if (m_hStartEvent) ::SetEvent(m_hStartEvent);
  return created;
}

BOOL MoxSplash::StartSplashing() {
  if (IsSplashing()) return TRUE;
  // A splash that was cancelled may still be ending its thread: it must be done with this object.
  StopSplashing(TRUE);
  m_nStopMessage = ::RegisterWindowMessageA(MOX_STOP_SPLASH_MESSAGE_NAME);
  m_hStartEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!m_hStartEvent) return FALSE;
  const BOOL started = StartThread();
  if (started) ::WaitForSingleObject(m_hStartEvent, INFINITE);
  ::CloseHandle(m_hStartEvent);
  m_hStartEvent = nullptr;
  return started && IsSplashing();
}

BOOL MoxSplash::StartThread() {
  MoxSplashThread* pThread = new MoxSplashThread(this);
  if (!pThread->CreateThread(CREATE_SUSPENDED)) {
    pThread->Delete();
    return FALSE;
  }
  HANDLE hOwn = nullptr;
  // The thread object closes its own handle when it deletes itself at the end, so waiting needs a
  // duplicate.
  const BOOL ready = ::DuplicateHandle(::GetCurrentProcess(), pThread->m_hThread, ::GetCurrentProcess(), &hOwn,
                                       0, FALSE, DUPLICATE_SAME_ACCESS) &&
                     pThread->SetThreadPriority(THREAD_PRIORITY_BELOW_NORMAL);
  // A thread that cannot be waited for or prioritised ends at once, without a window.
  if (!ready) pThread->m_pSplash = nullptr;
  m_hThread = hOwn;
  // ResumeThread returns the previous suspend count; 1 means the thread was suspended once and now
  // runs.
  if (pThread->ResumeThread() != 1 || !ready) {
    if (HANDLE hThread = TakeThreadHandle()) ::CloseHandle(hThread);
    return FALSE;
  }
  return TRUE;
}

// The atomic exchange gives the handle to one caller, who must close it; a later caller gets null.
HANDLE MoxSplash::TakeThreadHandle() {
  return static_cast<HANDLE>(::InterlockedExchangePointer(const_cast<PVOID volatile*>(&m_hThread), nullptr));
}

// Blocks until the thread has ended. With FALSE that includes the rest of the minimum time.
void MoxSplash::StopSplashing(BOOL bAtOnce) {
  HANDLE hThread = TakeThreadHandle();
  if (!hThread) return;
  if (IsSplashing()) PostMessage(m_nStopMessage, bAtOnce, 0);
  ::WaitForSingleObject(hThread, INFINITE);
  ::CloseHandle(hThread);
}

// The splash thread.

IMPLEMENT_DYNAMIC(MoxSplashThread, CWinThread)

MoxSplashThread::MoxSplashThread(MoxSplash* pSplash) : m_pSplash(pSplash), m_dwStartTicks(0) {}

void PASCAL MoxSplashThread::SetTickSource(TickSource pfnTicks) { g_pfnTicks = pfnTicks ? pfnTicks : &::GetTickCount; }

BOOL MoxSplashThread::InitInstance() {
  if (!m_pSplash) return FALSE;
  // Taken before the window shows, so that a stop request never finds it unset.
  m_dwStartTicks = Ticks();
  // A window that went again while it was made ends the thread too (under Wine
  // the dialog's creation reports such a window as made).
  if (!m_pSplash->Create(CWnd::GetDesktopWindow()) || !m_pSplash->IsSplashing()) return FALSE;
  // As the thread's main window, the splash ends the message loop when it is destroyed.
  m_pMainWnd = m_pSplash;
  return TRUE;
}

int MoxSplashThread::ExitInstance() {
  if (m_pSplash) {
    // Still set when the splash went without StopSplashing; otherwise the waiting caller closes
    // it.
    if (HANDLE hThread = m_pSplash->TakeThreadHandle()) ::CloseHandle(hThread);
  }
  return CWinThread::ExitInstance();
}

BOOL MoxSplashThread::PreTranslateMessage(MSG* pMsg) {
  if (m_pSplash && m_pSplash->m_nStopMessage && pMsg->message == m_pSplash->m_nStopMessage) {
    OnStopRequest(static_cast<BOOL>(pMsg->wParam));
    return TRUE;
  }
  if (m_pSplash && pMsg->message == WM_TIMER && pMsg->wParam == kMinimumTimer &&
      pMsg->hwnd == m_pSplash->m_hWnd) {
    m_pSplash->KillTimer(kMinimumTimer);
    m_pSplash->DestroyWindow();
    return TRUE;
  }
  return CWinThread::PreTranslateMessage(pMsg);
}

void MoxSplashThread::OnStopRequest(BOOL bAtOnce) {
  if (!m_pSplash->IsSplashing()) return;  // a late copy of the broadcast
  // With a minimum of 3 seconds and 1200 ms gone, 3000 - 1200 leaves 1800 ms. The DWORD
  // subtraction stays right when the tick count wraps, and 64 bits keep the product from
  // overflowing.
  LONGLONG remaining = 0;
  if (m_pSplash->m_nMinSeconds > 0 && !bAtOnce)
    remaining = static_cast<LONGLONG>(m_pSplash->m_nMinSeconds) * 1000 - static_cast<DWORD>(Ticks() - m_dwStartTicks);
  if (remaining <= 0)
    m_pSplash->DestroyWindow();
  else
    m_pSplash->SetTimer(kMinimumTimer, static_cast<UINT>(std::min<LONGLONG>(remaining, USER_TIMER_MAXIMUM)));
}
