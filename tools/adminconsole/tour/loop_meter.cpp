/*
 * Times how long a posted message waits before the thread that built the meter handles it. A
 * worker thread posts kProbe to a message-only window, whose WindowProc sets an event the worker
 * waits for. The results are atomics, so they can be read and reset while the worker runs.
 */
#include "tour/loop_meter.h"

namespace {

const UINT kProbe = WM_APP + 7;
const DWORD kPauseMs = 5;
const DWORD kLongestWaitMs = 30000;
const char kClassName[] = "AdmConsoleLoopMeter";

long long NowUs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // Ticks to microseconds: at 10,000,000 ticks a second, 25,000 ticks give 2,500.
  return now.QuadPart * 1000000 / frequency.QuadPart;
}

}  // namespace

// The event resets itself, so one answer releases one wait. WindowProc is static and finds the
// event through the window's user data.
LoopMeter::LoopMeter() : answered_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);
  window_ = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(answered_));
}

// The worker must end before the window and event it uses go. DestroyWindow works only on the
// thread that created the window.
LoopMeter::~LoopMeter() {
  Stop();
  DestroyWindow(window_);
  CloseHandle(answered_);
}

LRESULT CALLBACK LoopMeter::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kProbe) return DefWindowProcA(window, message, wParam, lParam);
  SetEvent(reinterpret_cast<HANDLE>(GetWindowLongPtrA(window, GWLP_USERDATA)));
  return 0;
}

void LoopMeter::Start() {
  if (running_.exchange(true)) return;
  thread_ = std::thread([this] {
    while (running_) Probe();
  });
}

void LoopMeter::Stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
}

void LoopMeter::Reset() {
  ++generation_;
  longestUs_ = 0;
  probes_ = 0;
}

void LoopMeter::Probe() {
  const int generation = generation_;
  const long long sent = NowUs();
  if (!PostMessageA(window_, kProbe, 0, 0)) return;
  if (WaitForSingleObject(answered_, kLongestWaitMs) != WAIT_OBJECT_0) return;
  const long long waited = NowUs() - sent;
  if (generation != generation_) return;
  long long longest = longestUs_.load();
  while (waited > longest && !longestUs_.compare_exchange_weak(longest, waited)) {
  }
  ++probes_;
  Sleep(kPauseMs);
}
