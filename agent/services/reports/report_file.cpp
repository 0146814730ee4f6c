/*
 * Creates uniquely named temporary files and writes buffers to them completely. CreateReportFile
 * supplies the temporary folder and a counter shared by the process; CreateUniqueFile turns the
 * process id and counter into names until one can be created. WriteAll then works on the open
 * handle, which the caller closes.
 */
#include "agent/services/reports/report_file.h"

#include <cstdio>

namespace {

// Names taken by others that one creation skips before it gives up.
constexpr int kMaxAttempts = 1000;

volatile LONG nextReportFile = 0;

}  // namespace

HANDLE CreateUniqueFile(const std::string& folder, volatile LONG* next, std::string* path) {
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    // InterlockedIncrement returns the new value, so 1 is taken off: a counter of 0 gives n = 0
    // and becomes 1. Concurrent callers thus get different numbers.
    LONG n = InterlockedIncrement(next) - 1;
    char name[48];
    // At most 3 + 8 + 1 + 8 + 4 = 24 characters, which fits the buffer.
    snprintf(name, sizeof name, "rpt%lx_%lx.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
             static_cast<unsigned long>(n));
    std::string candidate = folder + name;
    if (candidate.size() > kMaxReportPath) return INVALID_HANDLE_VALUE;
    HANDLE file = CreateFileA(candidate.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      *path = candidate;
      return file;
    }
    DWORD error = GetLastError();
    // Only a taken name is worth another try; other errors, such as a missing folder, end the
    // search.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
  }
  return INVALID_HANDLE_VALUE;
}

HANDLE CreateReportFile(std::string* path) {
  char folder[MAX_PATH + 1];
  DWORD length = GetTempPathA(sizeof folder, folder);
  // GetTempPathA returns 0 on failure and the size it needs when the buffer is too small.
  if (length == 0 || length >= sizeof folder) return INVALID_HANDLE_VALUE;
  return CreateUniqueFile(folder, &nextReportFile, path);
}

bool WriteAll(HANDLE file, const char* bytes, size_t count) {
  while (count > 0) {
    // WriteFile takes a 32-bit count, so large texts go in pieces: 300000000 bytes are written as
    // 268435456 and then 31564544.
    DWORD chunk = count > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count);
    DWORD written = 0;
    // A write that succeeds with 0 bytes counts as failure, or the loop would never end.
    if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
    bytes += written;
    count -= written;
  }
  return true;
}
