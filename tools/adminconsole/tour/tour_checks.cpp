/*
 * Prints each verdict to standard output and counts it as held or failed; Equal goes through
 * Check, so one comparison adds exactly one to one counter.
 */
#include "tour/tour_checks.h"

#include <cstdio>

bool TourChecks::Check(bool held, const std::string& what) {
  printf("tour: %-7s %s\n", held ? "ok" : "FAILED", what.c_str());
  // Flushed at once so that the verdict is out even if the next step hangs or ends the process.
  fflush(stdout);
  ++(held ? held_ : failed_);
  return held;
}

bool TourChecks::Equal(const std::string& expected, const std::string& seen, const std::string& what) {
  if (expected == seen) return Check(true, what);
  return Check(false, what + " (expected \"" + expected + "\", seen \"" + seen + "\")");
}

void TourChecks::Say(const std::string& text) {
  printf("tour: %s\n", text.c_str());
  fflush(stdout);
}
