// Every parser of the monitoring services fed random and mutated messages
// through the fuzz harness: a clean status for each, nothing left behind by a
// malformed one, never a read past the bytes received.
#include "fuzz_run.h"
#include "fuzz_targets.h"

namespace {

using namespace fuzz;

TEST(ServicesFuzz, EveryParserGivesACleanStatusOnRandomAndMutatedMessages) { FuzzTargets(MonitoringTargets()); }

TEST(ServicesFuzz, TheGuardPageCatchesAReadPastTheMessage) {
  // The guard itself must work, or the fuzzing could not see an overrun.
  GuardedBuffer buffer;
  ASSERT_TRUE(buffer.Ready());
  const char* at = buffer.Place("abc");
  MEMORY_BASIC_INFORMATION info;
  ASSERT_NE(0u, VirtualQuery(at + 3, &info, sizeof info));
  EXPECT_EQ(static_cast<DWORD>(PAGE_NOACCESS), info.Protect);
  ASSERT_NE(0u, VirtualQuery(at + 2, &info, sizeof info));
  EXPECT_EQ(static_cast<DWORD>(PAGE_READWRITE), info.Protect);
}

}  // namespace
