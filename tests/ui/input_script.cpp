/*
 * Runs queued steps from timer messages, so they continue in whatever message loop is active, even
 * one started by a step. Then and When append steps, and Start arms the timer. A hidden window
 * carries the object's address to the static procedure, and each tick runs at most one step.
 */
#include "input_script.h"

#include <gtest/gtest.h>

namespace uiinput {

namespace {
const UINT_PTR kTimer = 1;
const char kClassName[] = "UiInputScript";
const DWORD kWaitLimitMs = 5000;
}  // namespace

InputScript::InputScript() : m_hWnd(nullptr), m_next(0), m_waitSince(0) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &InputScript::WndProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = kClassName;
  ::RegisterClassA(&wc);
  m_hWnd = ::CreateWindowExA(0, kClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

InputScript::~InputScript() { ::DestroyWindow(m_hWnd); }

InputScript& InputScript::Then(std::function<void()> step) { return When(nullptr, std::move(step)); }

InputScript& InputScript::When(std::function<bool()> ready, std::function<void()> step) {
  m_steps.push_back({std::move(ready), std::move(step)});
  return *this;
}

void InputScript::Start() {
  m_waitSince = ::GetTickCount();
  ::SetTimer(m_hWnd, kTimer, 10, nullptr);
}

void InputScript::Tick() {
  if (m_next >= m_steps.size()) {
    ::KillTimer(m_hWnd, kTimer);
    return;
  }
  Step& step = m_steps[m_next];
  // A step without a condition runs at once. After five seconds in vain a failure is added and the
  // step runs anyway, so the script cannot hang here. The unsigned difference stays right when the
  // tick count wraps.
  if (step.ready && !step.ready()) {
    if (::GetTickCount() - m_waitSince < kWaitLimitMs) return;
    ADD_FAILURE() << "step " << m_next << " waited in vain";
  }
  ++m_next;  // before the step: a loop the step runs goes on with the next one
  m_waitSince = ::GetTickCount();
  step.run();
}

LRESULT CALLBACK InputScript::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER && wParam == kTimer) {
    reinterpret_cast<InputScript*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA))->Tick();
    return 0;
  }
  return ::DefWindowProcA(hWnd, msg, wParam, lParam);
}

}  // namespace uiinput
