// The parsers of the drives, databases and reports messages fed random and
// mutated messages through the fuzz harness: a clean status for each, nothing
// left behind by a malformed one, never a read past the bytes received.
#include "fuzz_run.h"
#include "fuzz_targets.h"

namespace {

using namespace fuzz;

TEST(ResourcesFuzz, EveryParserGivesACleanStatusOnRandomAndMutatedMessages) { FuzzTargets(ResourcesTargets()); }

}  // namespace
