// The harness of the parser fuzzing (the fuzz tests and bench/fuzz): messages
// placed so that they end right before a page that may not be read (a read
// past the bytes received crashes the program), random texts and counts, and
// mutations of valid-looking payloads.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "agent/services/common/parsers.h"
#include "services_messages.h"

namespace fuzz {

constexpr int kLargest = 16 * 1024;

const char* const kClient = "en_us.utf8";
const char* const kTags[] = {"en_us.utf8", "en_us.8859-1", "ja_jp.sjis", "zz_zz.none"};

// A region whose last readable byte is followed by a no-access page.
class GuardedBuffer {
 public:
  GuardedBuffer() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
    readable_ = (kLargest + page_ - 1) / page_ * page_;
    base_ = static_cast<char*>(VirtualAlloc(nullptr, readable_ + page_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD old = 0;
    guarded_ = base_ && VirtualProtect(base_ + readable_, page_, PAGE_NOACCESS, &old);
  }
  ~GuardedBuffer() {
    if (base_) VirtualFree(base_, 0, MEM_RELEASE);
  }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;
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

inline const char* Tag(Rng& rng, bool tags) { return tags ? kTags[Pick(rng, 4)] : nullptr; }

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

// One parser: a valid-looking payload, and a run that checks its outputs.
struct Target {
  const char* name;
  int32_t code;
  std::function<std::string(Rng&, bool)> payload;
  // Parses and frees; false when a malformed result left something behind.
  std::function<int(const MessageView&, bool* clean)> parse;
};

// The payload with a few bytes changed, cut short, extended, or as it is.
inline std::string MutatePayload(Rng& rng, std::string payload) {
  switch (Pick(rng, 4)) {
    case 0: break;
    case 1:
      for (int i = Pick(rng, 8) + 1; i > 0 && !payload.empty(); --i)
        payload[static_cast<size_t>(Pick(rng, static_cast<int>(payload.size())))] = static_cast<char>(rng());
      break;
    case 2: payload.resize(static_cast<size_t>(Pick(rng, static_cast<int>(payload.size()) + 1))); break;
    default: payload += RandomText(rng, 40); break;
  }
  return payload;
}

// A whole message of that code around the payload (cut to the largest a
// guarded buffer holds); now and then its length field falsified, or the
// message cut inside its header.
inline std::string MessageAround(Rng& rng, int32_t code, std::string payload) {
  if (payload.size() > static_cast<size_t>(kLargest - 27)) payload.resize(kLargest - 27);
  std::string message = Message(code, payload);
  if (Pick(rng, 10) == 0) {
    Bytes length;
    length.Int(Count(rng, static_cast<int>(payload.size())));
    message.replace(23, 4, length.Str());
  }
  if (Pick(rng, 20) == 0) message.resize(static_cast<size_t>(Pick(rng, 27)));
  return message;
}

// A message of the target's code: random bytes, or the target's payload
// mutated.
inline std::string Mutated(Rng& rng, const Target& target, bool tags) {
  std::string payload =
      Pick(rng, 8) == 0 ? RandomText(rng, Pick(rng, 2) ? 16 : 700) : MutatePayload(rng, target.payload(rng, tags));
  return MessageAround(rng, target.code, payload);
}

// What one message, placed before the guard page, did to a target: its
// result, and whether the target found its outputs clean.
struct Outcome {
  int result;
  bool clean;
};

inline Outcome Feed(GuardedBuffer& buffer, const Target& target, const std::string& message, bool tags) {
  MessageView view{buffer.Place(message), static_cast<int>(message.size()), TextCoding{tags, kClient}};
  Outcome outcome{0, false};
  outcome.result = target.parse(view, &outcome.clean);
  return outcome;
}

}  // namespace fuzz
