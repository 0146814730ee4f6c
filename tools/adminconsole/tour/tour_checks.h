// The tour's verdicts: each check printed as it is made ("tour: ok ..." or
// "tour: FAILED ..."), and counted.
#pragma once
#include <string>

class TourChecks {
 public:
  // Records the check; returns held.
  bool Check(bool held, const std::string& what);
  // The same with what was expected and what was seen, printed when it fails.
  bool Equal(const std::string& expected, const std::string& seen, const std::string& what);
  void Say(const std::string& text);
  int Failed() const { return failed_; }
  int Held() const { return held_; }

 private:
  int held_ = 0;
  int failed_ = 0;
};
