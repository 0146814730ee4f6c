// A small timing harness on QueryPerformanceCounter: times single calls in
// microseconds and gives the median of a sample.
#pragma once
#include <windows.h>

#include <algorithm>
#include <vector>

namespace bench {

inline double Now() {
  static const double ticksPerMicrosecond = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1e6;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / ticksPerMicrosecond;
}

// Appends the duration of each of count calls of f to samples.
template <class F>
void Time(int count, std::vector<double>& samples, F f) {
  for (int i = 0; i < count; ++i) {
    double start = Now();
    f();
    samples.push_back(Now() - start);
  }
}

inline double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  size_t middle = samples.size() / 2;
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(middle), samples.end());
  return samples[middle];
}

}  // namespace bench
