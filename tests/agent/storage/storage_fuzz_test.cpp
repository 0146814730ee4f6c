// The parsers of the spaces and storages messages fed random and mutated
// messages through the fuzz harness: a clean status for each, nothing left
// behind by a malformed one, texts within their fields, never a read past the
// bytes received.
#include "fuzz_run.h"
#include "fuzz_targets.h"

namespace {

using namespace fuzz;

TEST(StorageFuzz, EveryParserGivesACleanStatusOnRandomAndMutatedMessages) { FuzzTargets(StorageTargets()); }

}  // namespace
