// User-interface threads, the application object and the help seam.
#include <gtest/gtest.h>

#include <string>

#include "framework/framework.h"

namespace {

// Runs a CWinThread with a frame window on a second thread and follows it from a suspended start
// to its exit code, then checks a thread that refuses to start and the CWinApp object of the
// test's own thread. Shared carries the results between the two threads: the worker writes fields
// and then sets an event, and the test reads them after waiting for that event or for the thread's
// end. Requests go the other way, as messages posted to hMainWnd.
const UINT kMakeWrappers = WM_APP + 1;
const UINT kCountWrappers = WM_APP + 2;
const int kChildren = 20;

struct Shared {
  // Manual-reset, so it stays set once startup is over. The other two events are auto-reset: one
  // wait uses up one signal, which lets the test wait for idleDone and counted again in a later
  // phase.
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE idleDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE counted = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HWND hMainWnd = nullptr;
  CWinThread* threadSeen = nullptr;
  CWnd* mainWndSeen = nullptr;
  int childrenWrapped = 0;
  // Starts at -1 because 0 is a real answer here: a count that was never taken cannot pass for an
  // empty map.
  int countAfterMaking = -1;
  int countAfterIdle = -1;
  bool destroyed = false;
  ~Shared() {
    CloseHandle(ready);
    CloseHandle(idleDone);
    CloseHandle(counted);
  }
};

// The thread's main window: wraps its children in temporary objects on request.
class CCountingFrame : public CFrameWnd {
 public:
  explicit CCountingFrame(Shared* pShared) : m_pShared(pShared) {}

 protected:
  LRESULT OnMakeWrappers(WPARAM, LPARAM) {
    int wrapped = 0;
    // The children are plain windows with no CWnd of their own, so GetWindow has to make a
    // temporary object for each one it returns. Walking all 20 leaves 20 wrappers in this thread's
    // map.
    for (CWnd* p = GetWindow(GW_CHILD); p; p = p->GetWindow(GW_HWNDNEXT)) ++wrapped;
    m_pShared->childrenWrapped = wrapped;
    m_pShared->countAfterMaking = AfxGetTempWndCount();
    // Set last, so that the waiting test sees both fields already written.
    SetEvent(m_pShared->counted);
    return 0;
  }
  LRESULT OnCountWrappers(WPARAM, LPARAM) {
    m_pShared->countAfterIdle = AfxGetTempWndCount();
    SetEvent(m_pShared->counted);
    return 0;
  }
  DECLARE_MESSAGE_MAP()

 private:
  Shared* m_pShared;
};

BEGIN_MESSAGE_MAP(CCountingFrame, CFrameWnd)
  ON_MESSAGE(kMakeWrappers, OnMakeWrappers)
  ON_MESSAGE(kCountWrappers, OnCountWrappers)
END_MESSAGE_MAP()

class CTestThread : public CWinThread {
 public:
  explicit CTestThread(Shared* pShared) : m_pShared(pShared) {}
  ~CTestThread() override { m_pShared->destroyed = true; }

  BOOL InitInstance() override {
    CCountingFrame* pFrame = new CCountingFrame(m_pShared);
    if (!pFrame->Create(nullptr, "thread main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100))) return FALSE;
    // Made with the Win32 call and not through CWnd, so that no permanent objects exist for them
    // and a later walk needs wrappers.
    for (int i = 0; i < kChildren; ++i)
      CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, pFrame->m_hWnd, nullptr, nullptr, nullptr);
    // Must come before AfxGetMainWnd below, which would otherwise have no main window to report.
    m_pMainWnd = pFrame;
    m_pShared->hMainWnd = pFrame->m_hWnd;
    m_pShared->threadSeen = AfxGetThread();
    m_pShared->mainWndSeen = AfxGetMainWnd();
    SetEvent(m_pShared->ready);
    return TRUE;
  }
  // Signals only when the base class has no idle work left, the point by which the test expects
  // the temporary wrappers to be gone.
  BOOL OnIdle(LONG lCount) override {
    BOOL more = CWinThread::OnIdle(lCount);
    if (!more) SetEvent(m_pShared->idleDone);
    return more;
  }
  // The base result is the quit code, 0 here, so the thread ends with 0 + 40 = 40. The offset
  // shows that the exit code really passed through this override.
  int ExitInstance() override { return CWinThread::ExitInstance() + 40; }

 private:
  Shared* m_pShared;
};

TEST(UiThread, StartsSuspendedDropsWrappersWhenIdleAndEndsWithItsMainWindow) {
  Shared shared;
  CTestThread* pThread = new CTestThread(&shared);
  // Suspended, so that the handle can be duplicated and the priority set while the object is
  // certain to exist.
  ASSERT_TRUE(pThread->CreateThread(CREATE_SUSPENDED));
  HANDLE hThread = nullptr;
  // m_hThread belongs to an object that the thread may delete, so the wait and the exit code need
  // a handle of the test's own.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), pThread->m_hThread, GetCurrentProcess(), &hThread, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  EXPECT_NE(0u, pThread->m_nThreadID);
  EXPECT_TRUE(pThread->SetThreadPriority(THREAD_PRIORITY_BELOW_NORMAL));
  EXPECT_EQ(THREAD_PRIORITY_BELOW_NORMAL, pThread->GetThreadPriority());
  // ResumeThread returns the previous suspend count: 1 means suspended once and now running.
  EXPECT_EQ(1u, pThread->ResumeThread());  // the pointer is not used after this: the thread may delete it
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(shared.ready, 10000));
  EXPECT_EQ(pThread, shared.threadSeen);
  EXPECT_NE(nullptr, shared.mainWndSeen);
  EXPECT_EQ(nullptr, AfxGetThread());  // this thread runs no CWinThread

  // Takes up the idle signal left from startup. Without this wait, the one after the wrappers are
  // made could be met by that older pass, and the count could be asked for too early.
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(shared.idleDone, 10000));
  PostMessageA(shared.hMainWnd, kMakeWrappers, 0, 0);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(shared.counted, 10000));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(shared.idleDone, 10000));
  PostMessageA(shared.hMainWnd, kCountWrappers, 0, 0);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(shared.counted, 10000));
  EXPECT_EQ(kChildren, shared.childrenWrapped);
  EXPECT_EQ(kChildren, shared.countAfterMaking);
  EXPECT_EQ(0, shared.countAfterIdle);

  // Closing the main window is the only stop request the test sends; the thread's loop has to end
  // from that alone.
  PostMessageA(shared.hMainWnd, WM_CLOSE, 0, 0);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, 10000));
  DWORD code = 0;
  GetExitCodeThread(hThread, &code);
  EXPECT_EQ(40u, code);  // WM_QUIT's 0 through ExitInstance
  EXPECT_TRUE(shared.destroyed);
  EXPECT_FALSE(IsWindow(shared.hMainWnd));
  CloseHandle(hThread);
}

class CRefusingThread : public CWinThread {
 public:
  explicit CRefusingThread(bool* pDestroyed) : m_pDestroyed(pDestroyed) {}
  ~CRefusingThread() override { *m_pDestroyed = true; }
  // FALSE keeps the thread out of its message loop, yet ExitInstance still supplies the exit code,
  // 17, and the object is still deleted.
  BOOL InitInstance() override { return FALSE; }
  int ExitInstance() override { return 17; }

 private:
  bool* m_pDestroyed;
};

TEST(UiThread, AFailedStartEndsWithExitInstanceAndDeletesTheObject) {
  bool destroyed = false;
  CRefusingThread* pThread = new CRefusingThread(&destroyed);
  ASSERT_TRUE(pThread->CreateThread(CREATE_SUSPENDED));
  HANDLE hThread = nullptr;
  DuplicateHandle(GetCurrentProcess(), pThread->m_hThread, GetCurrentProcess(), &hThread, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  pThread->ResumeThread();
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, 10000));
  DWORD code = 0;
  GetExitCodeThread(hThread, &code);
  EXPECT_EQ(17u, code);
  EXPECT_TRUE(destroyed);
  CloseHandle(hThread);
}

// A main window that handles the Help command.
class CHelpfulWnd : public CWnd {
 public:
  int helps = 0;

 protected:
  void OnHelp() { ++helps; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHelpfulWnd, CWnd)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

struct HelpCall {
  HWND hWnd;
  std::string file;
  UINT command;
  ULONG_PTR data;
  int calls;
};
// Global because the help callback has no parameter through which a test could pass its own
// object.
HelpCall g_help;

BOOL WINAPI RecordHelp(HWND hWnd, LPCSTR file, UINT command, ULONG_PTR data) {
  // The right-hand side is built from the old g_help before the assignment, so calls grows by one.
  // A null file becomes "" since std::string cannot be built from null.
  g_help = {hWnd, file ? file : "", command, data, g_help.calls + 1};
  return TRUE;
}

TEST(Application, IsTheThreadObjectOfItsThreadAndOffersHelpWhenTheMainWindowHandlesIt) {
  {
    CWinApp app("Test application");
    EXPECT_EQ(&app, AfxGetApp());
    EXPECT_EQ(&app, AfxGetThread());
    EXPECT_FALSE(AfxHelpEnabled());
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    app.m_pMainWnd = &plain;
    EXPECT_FALSE(AfxHelpEnabled());
    CHelpfulWnd helpful;
    ASSERT_TRUE(helpful.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    app.m_pMainWnd = &helpful;
    EXPECT_TRUE(AfxHelpEnabled());
    EXPECT_EQ(0, helpful.helps);  // asking does not run the handler
    EXPECT_EQ(&helpful, AfxGetMainWnd());
    // Both windows are declared after app and are destroyed before it, so app must not keep a
    // pointer to one of them.
    app.m_pMainWnd = nullptr;

    app.m_pszHelpFilePath = "console.hlp";
    g_help = {};
    AFX_WINHELP_PROC before = AfxSetWinHelpProc(&RecordHelp);
    plain.WinHelp(0x1234, HELP_CONTEXTPOPUP);
    // Puts the earlier procedure back and, from the value returned, checks that RecordHelp was the
    // one installed.
    EXPECT_EQ(&RecordHelp, AfxSetWinHelpProc(before));
    EXPECT_EQ(1, g_help.calls);
    EXPECT_EQ(plain.m_hWnd, g_help.hWnd);
    EXPECT_EQ("console.hlp", g_help.file);
    EXPECT_EQ(static_cast<UINT>(HELP_CONTEXTPOPUP), g_help.command);
    EXPECT_EQ(0x1234u, g_help.data);

    // The calls nest: two FALSE calls need two TRUE calls, so after the first TRUE the application
    // is still modal.
    app.EnableModeless(FALSE);
    app.EnableModeless(FALSE);
    app.EnableModeless(TRUE);
    EXPECT_TRUE(app.IsModal());
    app.EnableModeless(TRUE);
    EXPECT_FALSE(app.IsModal());
  }
  EXPECT_EQ(nullptr, AfxGetApp());
  EXPECT_EQ(nullptr, AfxGetThread());
}

// A console's thread goes on taking messages after its main window has gone
// (posted notifications, timers of other windows): they pass the thread's
// pre-translation as any other.
TEST(Application, PreTranslatesAMessageWhenItHasNoMainWindow) {
  CWinApp app("Test application");
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  app.m_pMainWnd = nullptr;
  MSG msg = {window.m_hWnd, WM_APP, 0, 0, 0, {0, 0}};
  // FALSE means the message was not used up and should go on to be translated and dispatched.
  EXPECT_FALSE(app.PreTranslateMessage(&msg));
}

}  // namespace
