// How long the console's message loop is ever kept from its queue: a thread
// of the meter posts a message to a window of the console's thread, waits
// until the loop has taken it, and keeps the longest wait; then the next.
#pragma once
#include <windows.h>

#include <atomic>
#include <thread>

class LoopMeter {
 public:
  // Made on the console's thread, which owns the meter's window.
  LoopMeter();
  ~LoopMeter();
  LoopMeter(const LoopMeter&) = delete;
  LoopMeter& operator=(const LoopMeter&) = delete;

  void Start();
  void Stop();
  // Starts a new measurement.
  void Reset();
  double LongestMs() const { return longestUs_.load() / 1000.0; }
  long Probes() const { return probes_.load(); }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Probe();

  HWND window_ = nullptr;
  HANDLE answered_ = nullptr;
  std::atomic<bool> running_{false};
  std::atomic<long long> longestUs_{0};
  std::atomic<long> probes_{0};
  std::atomic<int> generation_{0};  // a probe sent before a reset is not counted
  std::thread thread_;
};
