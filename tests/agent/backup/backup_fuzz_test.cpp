// Every parser of the backup service fed random and mutated messages, each
// placed right before a page that may not be read: a read past the bytes
// received crashes the test. Every result must be a clean status; a malformed
// message must leave nothing behind, and a well-formed chunk's data must lie
// inside the message. The seed is fixed and printed with any failure.
#include "fuzz_run.h"
#include "fuzz_targets.h"

namespace {

using namespace fuzz;

TEST(BackupFuzz, EveryParserGivesACleanStatusOnRandomAndMutatedMessages) { FuzzTargets(BackupTargets()); }

}  // namespace
