// The run of the parser fuzz tests: each parser is fed kMessagesPerParser
// random and mutated messages from a fixed seed (printed with any failure).
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "fuzz_harness.h"

namespace fuzz {

constexpr uint32_t kSeed = 20261220;
constexpr int kMessagesPerParser = 10000;

// Feeds each target kMessagesPerParser messages: every result must be a clean
// status, nothing may be left behind by a malformed one, and both outcomes must
// occur often, or the fuzzing tells nothing.
inline void FuzzTargets(const std::vector<Target>& targets) {
  GuardedBuffer buffer;
  ASSERT_TRUE(buffer.Ready());
  for (const Target& target : targets) {
    Rng rng(kSeed);
    int ok = 0, malformed = 0;
    for (int i = 0; i < kMessagesPerParser; ++i) {
      bool tags = Pick(rng, 2) == 1;
      Outcome outcome = Feed(buffer, target, Mutated(rng, target, tags), tags);
      if (outcome.result == kParseOk) {
        ++ok;
      } else if (outcome.result == kParseMalformed) {
        ++malformed;
      } else {
        FAIL() << target.name << ": result " << outcome.result << ", seed " << kSeed << ", message " << i;
      }
      if (!outcome.clean) FAIL() << target.name << ": outputs left behind, seed " << kSeed << ", message " << i;
    }
    EXPECT_GT(ok, kMessagesPerParser / 20) << target.name << ", seed " << kSeed;
    EXPECT_GT(malformed, kMessagesPerParser / 20) << target.name << ", seed " << kSeed;
    printf("%s: %d well formed, %d malformed\n", target.name, ok, malformed);
  }
}

}  // namespace fuzz
