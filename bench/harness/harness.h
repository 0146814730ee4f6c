// A small benchmark harness on QueryPerformanceCounter: medians of repeated
// runs, and the summary line every benchmark ends with.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline double nowMicros() {
  static const double ticksPerMicro = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1e6;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / ticksPerMicro;
}

// The p-quantile (0 to 1) of a sample, the element at rank p * size; 0 for an
// empty sample.
inline double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  const size_t rank = std::min(samples.size() - 1, static_cast<size_t>(p * static_cast<double>(samples.size())));
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(rank), samples.end());
  return samples[rank];
}

// The median of a sample (0 for an empty one).
inline double median(std::vector<double> samples) { return percentile(std::move(samples), 0.5); }

// Appends the duration, in microseconds, of each of count calls of f to samples.
template <class F>
void timeEach(int count, std::vector<double>& samples, F f) {
  for (int i = 0; i < count; ++i) {
    const double start = nowMicros();
    f();
    samples.push_back(nowMicros() - start);
  }
}

// The median duration, in microseconds, of reps runs of run(); prepare() runs
// before each, untimed, and finish() after each, untimed.
template <class Prepare, class Run, class Finish>
double medianMicros(int reps, Prepare prepare, Run run, Finish finish) {
  std::vector<double> times;
  for (int i = 0; i < reps; ++i) {
    prepare();
    const double start = nowMicros();
    run();
    times.push_back(nowMicros() - start);
    finish();
  }
  return median(times);
}

// Keeps computed values alive so that the compiler cannot drop the work.
inline void consume(long long v) {
  static volatile long long sink;
  sink = sink + v;
}

// Prints "name: key=value ..." with values to three significant decimals.
inline void printSummary(const char* name, const std::vector<std::pair<std::string, double>>& values) {
  std::printf("%s:", name);
  for (const auto& kv : values) std::printf(" %s=%.3f", kv.first.c_str(), kv.second);
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace bench
