/*
 * Feeds queued test steps to whichever message loop is running, and adds helpers that post input,
 * drain the queue and set key state. Start posts kRunStep; WndProc finds the Script in the
 * window's user data and calls RunNext, which runs one step and posts kRunStep again while steps
 * remain. PostKey and PostText only queue messages, so their effect waits for a loop to pump.
 */
#include "window/ui_script.h"

#include <cstring>

namespace uitest {

namespace {
const UINT kRunStep = WM_APP + 77;
const char kClassName[] = "UiTestScript";
}  // namespace

Script::Script() : m_hWnd(nullptr), m_next(0) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &Script::WndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);
  m_hWnd = CreateWindowExA(0, kClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Script::~Script() { DestroyWindow(m_hWnd); }

Script& Script::Then(std::function<void()> step) {
  m_steps.push_back({std::move(step), false});
  return *this;
}

Script& Script::ThenModal(std::function<void()> step) {
  m_steps.push_back({std::move(step), true});
  return *this;
}

void Script::Start() { PostMessageA(m_hWnd, kRunStep, 0, 0); }

void Script::RunNext() {
  if (m_next >= m_steps.size()) return;
  // m_next moves on before the step runs, so a nested loop picks the following step, and Finished
  // is already true while the last one runs.
  const Step& step = m_steps[m_next++];
  const bool more = m_next < m_steps.size();
  // A modal step returns only when its window closes, so the message must be queued beforehand.
  if (more && step.modal) PostMessageA(m_hWnd, kRunStep, 0, 0);
  step.run();
  if (more && !step.modal) PostMessageA(m_hWnd, kRunStep, 0, 0);
}

LRESULT CALLBACK Script::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kRunStep) {
    reinterpret_cast<Script*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA))->RunNext();
    return 0;
  }
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

void PostKey(HWND hWnd, UINT vk) {
  UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
  PostMessageA(hWnd, WM_KEYDOWN, vk, 1 | (scan << 16));
  PostMessageA(hWnd, WM_KEYUP, vk, 1 | (scan << 16) | (1u << 30) | (1u << 31));
}

void PostText(HWND hWnd, const char* text) {
  for (const char* p = text; *p; ++p) PostMessageA(hWnd, WM_CHAR, static_cast<BYTE>(*p), 1);
}

void PumpPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PeekMessageA has removed the quit message, so it is posted again for an outer loop to
      // find.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

KeysDown::KeysDown(std::initializer_list<BYTE> keys) {
  GetKeyboardState(m_saved);
  BYTE state[256];
  memcpy(state, m_saved, sizeof state);
  for (BYTE k : keys) state[k] |= 0x80;
  SetKeyboardState(state);
}

KeysDown::~KeysDown() { SetKeyboardState(m_saved); }

std::string ClassOf(HWND hWnd) {
  char name[64] = {};
  GetClassNameA(hWnd, name, sizeof name);
  return name;
}

std::string TextOf(HWND hWnd) {
  char text[256] = {};
  GetWindowTextA(hWnd, text, sizeof text);
  return text;
}

}  // namespace uitest
