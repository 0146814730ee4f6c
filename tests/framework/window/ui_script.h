// Helpers for tests that drive real windows with messages.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/framework.h"

namespace uitest {

// Runs steps one at a time from whatever message loop is running, the modal
// loops of dialogs included: each step is a message posted to a hidden window.
// The next step is posted after a step has run, so messages a step posts (keys,
// commands) are handled before the next step runs. A step that opens a modal
// window is added with ThenModal: the next step is posted before it runs, so
// the rest of the script runs in that window's loop.
class Script {
 public:
  Script();
  ~Script();
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  Script& Then(std::function<void()> step);
  Script& ThenModal(std::function<void()> step);
  void Start();
  bool Finished() const { return m_next >= m_steps.size(); }

 private:
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void RunNext();

  HWND m_hWnd;
  struct Step {
    std::function<void()> run;
    bool modal;
  };
  std::vector<Step> m_steps;
  size_t m_next;
};

// Posts a key press (down and up) to the window.
void PostKey(HWND hWnd, UINT vk);
// Posts WM_CHAR for each character.
void PostText(HWND hWnd, const char* text);
// Handles every message waiting for this thread's windows.
void PumpPending();

// Holds keys down in this thread's keyboard state (as GetKeyState sees it) for its lifetime.
class KeysDown {
 public:
  explicit KeysDown(std::initializer_list<BYTE> keys);
  ~KeysDown();

 private:
  BYTE m_saved[256];
};

// Window class name of a window.
std::string ClassOf(HWND hWnd);
// Text of a window (at most 255 characters).
std::string TextOf(HWND hWnd);

}  // namespace uitest
