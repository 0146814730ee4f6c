// The large matrices of these tests run whole only on request: with the
// environment variable ADMAGENT_FULL_MATRIX set to 1 (README). Otherwise each
// test takes a bounded slice of every row, chosen where faults hide.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

inline bool FullMatrix() {
  char value[8] = "";
  DWORD length = GetEnvironmentVariableA("ADMAGENT_FULL_MATRIX", value, sizeof value);
  return length > 0 && length < sizeof value && strcmp(value, "0") != 0;
}

// The byte counts from `first` to `last` of one row: all of them in a full run;
// else the first and last two, those at the end of the 27-byte header and of a
// reply's status, and `spread` more spread through the rest.
inline std::vector<int> ByteCounts(int first, int last, int spread = 4) {
  std::set<int> counts;
  if (last < first) return {};
  if (FullMatrix()) {
    for (int k = first; k <= last; ++k) counts.insert(k);
  } else {
    for (int k : {first, first + 1, 26, 27, 31, last - 1, last})
      if (k >= first && k <= last) counts.insert(k);
    int step = std::max(1, (last - first) / spread);
    for (int k = first + step / 2; k <= last; k += step) counts.insert(k);
  }
  return std::vector<int>(counts.begin(), counts.end());
}
