// CWinThread: a user-interface thread with its own message loop, and CWinApp,
// the process's application object, which is the thread object of the thread
// that constructs it.
#pragma once
#include "framework/cmdtarget.h"

class CWnd;

class FW_API CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWinThread();
  ~CWinThread() override;  // closes m_hThread

  // Starts the thread: InitInstance, then Run when it succeeded, else
  // ExitInstance. With CREATE_SUSPENDED the thread waits for ResumeThread
  // (its suspend count is then 1). m_hThread and m_nThreadID are set before
  // the thread runs. An auto-deleting object is deleted when the thread ends,
  // which closes m_hThread: duplicate it to wait for the end.
  BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
  DWORD SuspendThread();
  DWORD ResumeThread();
  int GetThreadPriority();
  BOOL SetThreadPriority(int nPriority);
  operator HANDLE() const { return m_hThread; }

  virtual BOOL InitInstance();
  // The message loop: idle processing while the queue is empty, then one
  // message at a time through PreTranslateMessage; ends on WM_QUIT with ExitInstance.
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL PumpMessage();
  // Idle processing; lCount counts the calls since the last message. Drops the
  // thread's temporary wrappers. Returns TRUE while more idle time is wanted.
  virtual BOOL OnIdle(LONG lCount);
  virtual int ExitInstance();  // the exit code: WM_QUIT's wParam
  virtual CWnd* GetMainWnd();
  virtual void Delete();  // deletes the object when m_bAutoDelete is set

  CWnd* m_pMainWnd;    // when it is destroyed, the thread's loop ends
  BOOL m_bAutoDelete;  // TRUE: deleted when the thread ends
  HANDLE m_hThread;
  DWORD m_nThreadID;
  MSG m_msgCur;

 private:
  static unsigned __stdcall ThreadStart(void* pParam);
};

class FW_API CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  // Counts nested modal states (FALSE begins one, TRUE ends one).
  virtual void EnableModeless(BOOL bEnable);
  BOOL IsModal() const { return m_nModalCount > 0; }
  // WinHelp with the application's help file, owned by the main window.
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

  LPCSTR m_pszAppName;
  LPCSTR m_pszHelpFilePath;  // the caller's text; not copied
  HINSTANCE m_hInstance;
  BOOL m_bHelpMode;          // set while the user is in Shift+F1 help mode

 private:
  int m_nModalCount;
};

FW_API CWinApp* AFXAPI AfxGetApp();
// The calling thread's thread object: the CWinThread running it, or the
// application object on the thread that made it; null otherwise.
FW_API CWinThread* AFXAPI AfxGetThread();
FW_API CWnd* AFXAPI AfxGetMainWnd();
FW_API void AFXAPI AfxPostQuitMessage(int nExitCode);
// Makes an object of a CWinThread class and starts it.
FW_API CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                                        UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                                        LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// TRUE when the main window (or the application) has a handler for the Help
// command, which the Help buttons of dialogs and sheets then send.
FW_API BOOL AFXAPI AfxHelpEnabled();
// The body of a program's WinMain: the application's InitInstance, then Run.
FW_API int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// Command IDs the framework itself sends.
#define ID_HELP_INDEX 57666
#define ID_CONTEXT_HELP 57668
#define ID_HELP 57669
#define ID_APPLY_NOW 59904
#define ID_WIZBACK 12323
#define ID_WIZNEXT 12324
#define ID_WIZFINISH 12325
