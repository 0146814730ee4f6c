// The splash screen on its own thread: starting, stopping and the minimum
// time (on a test clock), the window and its picture read back from the
// screen, and what is left behind once it has gone.
#include <gtest/gtest.h>

#include <functional>

#include "moxcmn.h"
// After windows.h, which it needs.
#include <tlhelp32.h>

#include "screenshot.h"
#include "splash_fixture.h"
#include "window/canvas.h"

namespace {

const UINT kMarker = WM_APP + 19;
HANDLE g_marked = CreateEventA(nullptr, TRUE, FALSE, nullptr);
std::function<void()> g_onMarker;  // run on the splash thread when it takes the marker

LRESULT CALLBACK MarkerHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0 && wParam == PM_REMOVE && reinterpret_cast<MSG*>(lParam)->message == kMarker) {
    if (g_onMarker) g_onMarker();
    SetEvent(g_marked);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Watches a splash window's thread from the console's side.
class SplashWatch {
 public:
  explicit SplashWatch(HWND hSplash)
      : m_tid(GetWindowThreadProcessId(hSplash, nullptr)),
        m_hThread(OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, m_tid)),
        m_hHook(SetWindowsHookExA(WH_GETMESSAGE, &MarkerHook, nullptr, m_tid)) {}
  ~SplashWatch() {
    UnhookWindowsHookEx(m_hHook);
    CloseHandle(m_hThread);
  }
  SplashWatch(const SplashWatch&) = delete;
  SplashWatch& operator=(const SplashWatch&) = delete;

  // Returns once the thread has handled every message posted to it before (and
  // run onThread between two of its messages), or has ended.
  void Sync(std::function<void()> onThread = nullptr) {
    g_onMarker = std::move(onThread);
    ResetEvent(g_marked);
    PostThreadMessageA(m_tid, kMarker, 0, 0);
    HANDLE handles[] = {g_marked, m_hThread};
    WaitForMultipleObjects(2, handles, FALSE, 10000);
    g_onMarker = nullptr;
  }
  bool EndsWithin(DWORD ms) { return WaitForSingleObject(m_hThread, ms) == WAIT_OBJECT_0; }
  int Priority() { return GetThreadPriority(m_hThread); }

 private:
  DWORD m_tid;
  HANDLE m_hThread;
  HHOOK m_hHook;
};

int ThreadCount() {
  HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Thread32First(hSnap, &entry); more; more = Thread32Next(hSnap, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  CloseHandle(hSnap);
  return count;
}

// Wine's GetProcessHandleCount always reports 0: count the handle values that
// name an open handle instead.
int HandleCount() {
  int count = 0;
  for (ULONG_PTR value = 4; value < 0x4000; value += 4) {
    DWORD flags;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}

// A thread that ends has closed its own handle just before: wait for the count to settle.
int SettledHandleCount(int expected) {
  int count = HandleCount();
  for (int i = 0; i < 20 && count != expected; ++i, count = HandleCount()) Sleep(50);
  return count;
}

// A splash whose window goes again while it starts, as when it cannot be made.
class VanishingSplash : public MoxSplash {
 public:
  BOOL OnInitDialog() override {
    MoxSplash::OnInitDialog();
    DestroyWindow();
    return FALSE;
  }
};

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override { MoxSplashThread::SetTickSource(&splashtest::FakeTicks); }
  void TearDown() override { MoxSplashThread::SetTickSource(nullptr); }
};

TEST_F(SplashTest, AStopRequestClosesAtOnceUnlessAMinimumTimeIsLeft) {
  struct Case {
    const char* what;
    int minSeconds;
    DWORD elapsedMs;  // since the window appeared, on the splash's clock
    BOOL atOnce;
    bool stays;
  } cases[] = {
      {"3 s minimum, stop after 1 s", 3, 1000, FALSE, true},
      {"3 s minimum, stop at once after 1 s", 3, 1000, TRUE, false},
      {"3 s minimum, stop after 3 s", 3, 3000, FALSE, false},
      {"no minimum (-1)", -1, 0, FALSE, false},
      {"no minimum (0)", 0, 0, FALSE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoxSplash splash;
    splash.SetMinSeconds(c.minSeconds);
    ASSERT_TRUE(splash.StartSplashing());
    SplashWatch watch(splash.m_hWnd);
    splashtest::g_now += c.elapsedMs;
    VdxCancelSplashBox(c.atOnce);
    watch.Sync();
    EXPECT_EQ(c.stays, splash.IsSplashing() != FALSE);
    if (c.stays) {
      // Held by a timer of the 2 s left, which its message ends.
      EXPECT_FALSE(watch.EndsWithin(300));
      splashtest::g_now += 2000;
      PostMessageA(splash.m_hWnd, WM_TIMER, 3, 0);
    }
    EXPECT_TRUE(watch.EndsWithin(10000));
    EXPECT_FALSE(splash.IsSplashing());
  }
}

TEST_F(SplashTest, StopSplashingWaitsForTheRestOfTheMinimumTime) {
  MoxSplash splash;
  splash.SetMinSeconds(3);
  ASSERT_TRUE(splash.StartSplashing());
  splashtest::g_now += 2800;  // 200 ms are left
  const DWORD before = GetTickCount();
  splash.StopSplashing(FALSE);
  const DWORD waited = GetTickCount() - before;
  EXPECT_FALSE(splash.IsSplashing());
  EXPECT_GE(waited, 150u);
  EXPECT_LT(waited, 10000u);
}

TEST_F(SplashTest, ASecondStartWhileShowingStartsNoSecondThread) {
  MoxSplash splash;
  ASSERT_TRUE(splash.StartSplashing());
  const HWND hWnd = splash.m_hWnd;
  const int threads = ThreadCount();
  EXPECT_TRUE(splash.StartSplashing());
  EXPECT_EQ(hWnd, splash.m_hWnd);
  EXPECT_EQ(threads, ThreadCount());
  splash.StopSplashing(TRUE);
  EXPECT_FALSE(splash.IsSplashing());
  EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(SplashTest, TheWindowShowsThePictureAndTheNoticeCentredOnTheScreen) {
  MoxSplash splash;
  splashtest::UseSamplePicture(splash);
  splash.SetUserName("Jane Operator");
  ASSERT_TRUE(splash.StartSplashing());
  const HWND hWnd = splash.m_hWnd;
  SplashWatch watch(hWnd);
  EXPECT_NE(GetCurrentThreadId(), GetWindowThreadProcessId(hWnd, nullptr));
  EXPECT_EQ(THREAD_PRIORITY_BELOW_NORMAL, watch.Priority());

  const DWORD style = GetWindowLongA(hWnd, GWL_STYLE);
  EXPECT_EQ(static_cast<DWORD>(WS_POPUP | WS_VISIBLE), style & (WS_POPUP | WS_VISIBLE | WS_CAPTION));
  RECT client, window;
  GetClientRect(hWnd, &client);
  GetWindowRect(hWnd, &window);
  EXPECT_EQ(splashtest::kPictureWidth, client.right);
  EXPECT_EQ(splashtest::kPictureHeight, client.bottom);
  const int cx = window.right - window.left, cy = window.bottom - window.top;
  EXPECT_EQ(splashtest::kPictureWidth + 2 * GetSystemMetrics(SM_CXDLGFRAME), cx);
  EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - cx) / 2, window.left);
  EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - cy) / 2, window.top);

  // The window's pixels, copied on the splash thread once it has painted, so
  // that no painting of that thread runs while they are read.
  uitest::Canvas copy(splashtest::kPictureWidth, splashtest::kPictureHeight);
  watch.Sync([&] {
    UpdateWindow(hWnd);
    HDC hWindow = GetDC(hWnd);
    BitBlt(copy.dc.m_hDC, 0, 0, splashtest::kPictureWidth, splashtest::kPictureHeight, hWindow, 0, 0, SRCCOPY);
    ReleaseDC(hWnd, hWindow);
  });
  HDC hDC = copy.dc.m_hDC;
  const splashtest::Picture picture;
  int checked = 0;
  for (int y = 4; y < splashtest::kPictureHeight; y += 37)
    for (int x = 3; x < splashtest::kPictureWidth; x += 41) {
      if (x >= MOX_PANEL_LEFT && x < MOX_PANEL_RIGHT && y >= MOX_PANEL_TOP && y < MOX_PANEL_BOTTOM) continue;
      EXPECT_EQ(picture.At(x, y), GetPixel(hDC, x, y)) << x << "," << y;
      ++checked;
    }
  EXPECT_GT(checked, 60);
  // The licence line in bold on a white panel, a blank line under it.
  const splashtest::Ink first = splashtest::InkIn(hDC, CRect(MOX_PANEL_LEFT, MOX_PANEL_TOP, MOX_PANEL_RIGHT, 250));
  EXPECT_GT(first.dark, 20);
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(hDC, MOX_PANEL_RIGHT - 1, MOX_PANEL_TOP));
  bool saved = false;
  watch.Sync([&] { saved = uishot::SaveWindowsPng({hWnd}, "splash.png"); });
  EXPECT_TRUE(saved);
  splash.StopSplashing(TRUE);
}

TEST_F(SplashTest, ACancelledSplashLeavesNoHandleAndALaterStartWorks) {
  {
    MoxSplash warmUp;  // the first window of a thread sets up what later ones share
    ASSERT_TRUE(warmUp.StartSplashing());
    warmUp.StopSplashing(TRUE);
  }
  const int before = HandleCount();
  MoxSplash splash;
  ASSERT_TRUE(splash.StartSplashing());
  {
    SplashWatch watch(splash.m_hWnd);
    VdxCancelSplashBox(FALSE);
    EXPECT_TRUE(watch.EndsWithin(10000));
  }
  EXPECT_FALSE(splash.IsSplashing());
  EXPECT_EQ(before, SettledHandleCount(before));

  ASSERT_TRUE(splash.StartSplashing());
  EXPECT_TRUE(splash.IsSplashing());
  splash.StopSplashing(TRUE);
  EXPECT_FALSE(splash.IsSplashing());
  EXPECT_EQ(before, SettledHandleCount(before));

  // A window that could not be made: StartSplashing returns FALSE, and nothing stays.
  VanishingSplash vanishing;
  EXPECT_FALSE(vanishing.StartSplashing());
  EXPECT_FALSE(vanishing.IsSplashing());
  vanishing.StopSplashing(TRUE);
  EXPECT_EQ(before, SettledHandleCount(before));
}

TEST_F(SplashTest, DestroyingTheSplashStopsItsThreadFirst) {
  HWND hWnd = nullptr;
  int threads = 0;
  {
    MoxSplash splash;
    splash.SetMinSeconds(60);
    threads = ThreadCount();
    ASSERT_TRUE(splash.StartSplashing());
    hWnd = splash.m_hWnd;
    EXPECT_EQ(threads + 1, ThreadCount());
  }
  EXPECT_FALSE(IsWindow(hWnd));
  EXPECT_EQ(threads, ThreadCount());
}

}  // namespace
