// The waits between reconnection attempts of a lost server: one second after
// the first failure, doubling up to thirty seconds.
#pragma once
#include <windows.h>

class Backoff {
 public:
  static const DWORD kFirstMs = 1000;
  static const DWORD kLongestMs = 30000;

  // The wait before the next attempt; counts that attempt.
  DWORD Next();
  // The server answered: the next failure starts again at the first wait.
  void Reset() { attempts_ = 0; }
  // Attempts counted since the last reset.
  int Attempts() const { return attempts_; }

 private:
  int attempts_ = 0;
};
