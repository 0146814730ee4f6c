/*
 * Doubles the wait for each earlier attempt, then caps it: 1000, 2000, 4000, 8000, 16000, 30000.
 */
#include "model/backoff.h"

DWORD Backoff::Next() {
  DWORD wait = kFirstMs;
  for (int i = 0; i < attempts_ && wait < kLongestMs; ++i) wait *= 2;
  ++attempts_;
  return wait < kLongestMs ? wait : kLongestMs;
}
