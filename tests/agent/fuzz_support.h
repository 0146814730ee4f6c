// What the fuzz tests of the parsers share: a buffer that places a message
// right before a page that may not be read (so a read past the bytes received
// crashes the test), and the random choices they make.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "services_messages.h"

// The largest message a fuzz test places.
constexpr int kLargestFuzzMessage = 16 * 1024;

// A region whose last readable byte is followed by a no-access page.
class GuardedBuffer {
 public:
  GuardedBuffer() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
    readable_ = (kLargestFuzzMessage + page_ - 1) / page_ * page_;
    base_ = static_cast<char*>(VirtualAlloc(nullptr, readable_ + page_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD old = 0;
    guarded_ = base_ && VirtualProtect(base_ + readable_, page_, PAGE_NOACCESS, &old);
  }
  ~GuardedBuffer() {
    if (base_) VirtualFree(base_, 0, MEM_RELEASE);
  }
  bool Ready() const { return guarded_; }
  // The message copied so that its last byte is the last readable one.
  const char* Place(const std::string& message) {
    char* at = base_ + readable_ - message.size();
    memcpy(at, message.data(), message.size());
    return at;
  }

 private:
  size_t page_ = 0, readable_ = 0;
  char* base_ = nullptr;
  bool guarded_ = false;
};

using Rng = std::mt19937;

inline int Pick(Rng& rng, int count) { return static_cast<int>(rng() % static_cast<uint32_t>(count)); }

inline std::string RandomText(Rng& rng, int maxLength) {
  std::string text(static_cast<size_t>(Pick(rng, maxLength + 1)), '\0');
  for (char& c : text) c = static_cast<char>(Pick(rng, 3) == 0 ? 0x80 + Pick(rng, 128) : 'a' + Pick(rng, 26));
  return text;
}

// A count near the number of records given, or a value that cannot fit.
inline int32_t Count(Rng& rng, int real) {
  const int32_t odd[] = {real, real, real, real + 1, real - 1, -1, 0x7fffffff, 0x40000000, INT32_MIN};
  return odd[Pick(rng, 9)];
}

// A message of that code: random bytes, or the payload that valid() makes with
// bytes flipped, cut, extended or its length field falsified.
inline std::string MutatedMessage(Rng& rng, int32_t code, const std::function<std::string()>& valid) {
  std::string payload;
  if (Pick(rng, 8) == 0) {
    payload = RandomText(rng, Pick(rng, 2) ? 16 : 700);
  } else {
    payload = valid();
    switch (Pick(rng, 4)) {
      case 0: break;
      case 1:
        for (int i = Pick(rng, 8) + 1; i > 0 && !payload.empty(); --i)
          payload[static_cast<size_t>(Pick(rng, static_cast<int>(payload.size())))] = static_cast<char>(rng());
        break;
      case 2: payload.resize(static_cast<size_t>(Pick(rng, static_cast<int>(payload.size()) + 1))); break;
      default: payload += RandomText(rng, 40); break;
    }
  }
  if (payload.size() > static_cast<size_t>(kLargestFuzzMessage - 27)) payload.resize(kLargestFuzzMessage - 27);
  std::string message = Message(code, payload);
  if (Pick(rng, 10) == 0) {
    Bytes length;
    length.Int(Count(rng, static_cast<int>(payload.size())));
    message.replace(23, 4, length.Str());
  }
  if (Pick(rng, 20) == 0) message.resize(static_cast<size_t>(Pick(rng, 27)));
  return message;
}
