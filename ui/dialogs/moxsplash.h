// MoxSplash: the console's splash screen, a borderless picture with the notice
// panel, shown by a user-interface thread of its own (MoxSplashThread) so that
// it keeps painting while the console loads. It is stopped by StopSplashing or
// by the broadcast VdxCancelSplashBox, and can be held for a minimum time.
#pragma once
#include "dialogs/moxsplashbase.h"

class MoxSplashThread;

class MOX_API MoxSplash : public MoxSplashBase {
 public:
  explicit MoxSplash(CWnd* pParent = nullptr);
  // Stops a splash still showing at once and waits for its thread.
  ~MoxSplash() override;

  // Makes the modeless window (on the splash thread) and releases the waiting
  // StartSplashing whether it succeeded or not.
  virtual BOOL Create(CWnd* pParent);
  // Shows the splash from a new thread and returns once its window exists
  // (TRUE) or could not be made (FALSE). TRUE at once while it is showing.
  BOOL StartSplashing();
  // Asks the splash to stop (at once, or when its minimum time has passed) and
  // waits for its thread to end.
  void StopSplashing(BOOL bAtOnce);
  // The least time the splash stays after it appeared; -1 or 0: none.
  void SetMinSeconds(int nSeconds) { m_nMinSeconds = nSeconds; }
  BOOL IsSplashing() const { return m_hWnd && ::IsWindow(m_hWnd); }

  BOOL OnInitDialog() override;  // sizes and centres the window around the picture

 protected:
  int m_nDialogID;
  int m_nMinSeconds;
  UINT m_nStopMessage;
  // A duplicate of the running splash thread's handle. Whoever takes it (the
  // stopper, to wait, or the thread as it ends) closes it.
  HANDLE volatile m_hThread;
  HANDLE m_hStartEvent;  // while StartSplashing waits

 private:
  friend class MoxSplashThread;
  BOOL StartThread();
  HANDLE TakeThreadHandle();
};

class MOX_API MoxSplashThread : public CWinThread {
  DECLARE_DYNAMIC(MoxSplashThread)
 public:
  // The splash must outlive the thread. The object deletes itself when the
  // thread ends (closing its own handle).
  explicit MoxSplashThread(MoxSplash* pSplash);

  BOOL InitInstance() override;
  // Gives up the splash's thread handle: the thread's last use of the splash.
  int ExitInstance() override;
  // The stop message and the minimum-time timer.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The clock of the minimum display time: a tick count in milliseconds
  // (null: GetTickCount). Tests install their own.
  typedef DWORD(WINAPI* TickSource)();
  static void PASCAL SetTickSource(TickSource pfnTicks);

 protected:
  MoxSplash* m_pSplash;
  DWORD m_dwStartTicks;  // when the splash window appeared

 private:
  friend class MoxSplash;
  void OnStopRequest(BOOL bAtOnce);
};
