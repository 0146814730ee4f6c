// Drives real windows with synthesised input (SendInput) from whatever message
// loop is running. Steps run one per tick of a timer; a timer message comes
// only when no posted or input message is waiting, so every step sees the
// input of the steps before it handled. A step that opens a modal window
// keeps the script going inside that window's loop.
#pragma once
#include <functional>
#include <vector>

#include "framework/framework.h"
#include "send_input.h"

namespace uiinput {

class InputScript {
 public:
  InputScript();
  ~InputScript();
  InputScript(const InputScript&) = delete;
  InputScript& operator=(const InputScript&) = delete;

  InputScript& Then(std::function<void()> step);
  // Waits for ready() (at most 5 s, a test failure then) before the step.
  InputScript& When(std::function<bool()> ready, std::function<void()> step);
  void Start();
  bool Finished() const { return m_next >= m_steps.size(); }

 private:
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Tick();

  struct Step {
    std::function<bool()> ready;
    std::function<void()> run;
  };
  HWND m_hWnd;
  std::vector<Step> m_steps;
  size_t m_next;
  DWORD m_waitSince;
};

}  // namespace uiinput
