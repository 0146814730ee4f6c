// fuzz.exe: every parser of the agent's services fed many random and mutated
// messages (1,000,000 each by default), each placed right before a page that
// may not be read, so that a read past the bytes received crashes at once.
// Three in four messages are mutations of valid messages of the simulator's
// models (tags on and off): bytes changed, integers (counts, lengths) set to
// values at their edges, slices repeated, messages cut or extended, header
// lengths falsified; so that deep paths are reached. The others are the fuzz
// tests' random payloads. The seed of each parser is printed. A crash, or a
// result other than ok and malformed, or outputs left behind, is reported
// with the parser, the message's number and the seed.
//   fuzz [--messages N] [--seed S]
// Last line: fuzz: messages=... parsers=... crashes=0 ... ratio=... (the
// slowest parser's time per message against the fastest's).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "corpus.h"
#include "fuzz_targets.h"
#include "harness/harness.h"

namespace {

using fuzz::Pick;
using fuzz::Rng;

// What the crash handler tells.
struct Current {
  const char* parser = nullptr;
  long message = 0;
  uint32_t seed = 0;
  volatile LONG parsing = 0;
} g_current;

LONG CALLBACK OnCrash(EXCEPTION_POINTERS* exception) {
  DWORD code = exception->ExceptionRecord->ExceptionCode;
  bool fatal = code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_STACK_OVERFLOW ||
               code == EXCEPTION_INT_DIVIDE_BY_ZERO || code == EXCEPTION_ILLEGAL_INSTRUCTION ||
               code == EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
  if (!fatal || !g_current.parsing) return EXCEPTION_CONTINUE_SEARCH;
  printf("fuzz: crash 0x%08lx in the %s parser at message %ld, seed %u\n", static_cast<unsigned long>(code),
         g_current.parser, g_current.message, g_current.seed);
  printf("fuzz: messages=%ld parsers=? crashes=1\n", g_current.message);
  fflush(stdout);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_CONTINUE_SEARCH;
}

// An integer at its edges, for a count or length field.
int32_t EdgeValue(Rng& rng, int size) {
  const int32_t values[] = {0, 1, 2, -1, 255, 256, 65535, 0x7fffffff, INT32_MIN, 0x40000000, size, size + 1, size - 1};
  return values[Pick(rng, 13)];
}

// A model's message mutated: its payload changed one to three times (bytes,
// an integer set to an edge value, a slice repeated), then wrapped again,
// its length field now and then falsified. One in eight stays as it was.
std::string MutatedSample(Rng& rng, const std::string& message) {
  if (Pick(rng, 8) == 0) return message;
  int32_t code = 0;
  memcpy(&code, message.data(), 4);
  std::string payload = message.substr(27);
  for (int n = Pick(rng, 3) + 1; n > 0; --n) {
    switch (Pick(rng, 3)) {
      case 0: payload = fuzz::MutatePayload(rng, payload); break;
      case 1:
        if (payload.size() >= 4) {
          int32_t value = EdgeValue(rng, static_cast<int>(payload.size()));
          memcpy(&payload[static_cast<size_t>(Pick(rng, static_cast<int>(payload.size()) - 3))], &value, 4);
        }
        break;
      default:
        if (!payload.empty()) {
          size_t from = static_cast<size_t>(Pick(rng, static_cast<int>(payload.size())));
          size_t length = static_cast<size_t>(Pick(rng, static_cast<int>(payload.size() - from)) + 1);
          payload.insert(static_cast<size_t>(Pick(rng, static_cast<int>(payload.size()) + 1)),
                         payload.substr(from, length));
        }
        break;
    }
  }
  return fuzz::MessageAround(rng, code, payload);
}

// A message that a parser did not handle cleanly, for the report.
void PrintMessage(const char* parser, long number, int result, bool tags, const std::string& message) {
  printf("%s: message %ld (tags %s) gave %d, outputs left behind:", parser, number, tags ? "on" : "off", result);
  for (size_t i = 0; i < message.size() && i < 256; ++i) printf(" %02x", static_cast<unsigned char>(message[i]));
  printf(message.size() > 256 ? " ...\n" : "\n");
}

struct Tally {
  long ok = 0, malformed = 0, unclean = 0;
  long firstUnclean = -1;
  double micros = 0;
};

long Argument(int argc, char** argv, const char* name, long fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (strcmp(argv[i], name) == 0) return strtol(argv[i + 1], nullptr, 10);
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const long messages = Argument(argc, argv, "--messages", 1000000);
  const uint32_t seed = static_cast<uint32_t>(Argument(argc, argv, "--seed", 20261221));
  std::vector<fuzz::Target> targets;
  for (auto list : {fuzz::MonitoringTargets(), fuzz::ResourcesTargets(), fuzz::BackupTargets(), fuzz::StorageTargets()})
    targets.insert(targets.end(), list.begin(), list.end());
  std::map<std::string, std::vector<Sample>> corpus = ModelMessages();
  fuzz::GuardedBuffer buffer;
  if (!buffer.Ready()) {
    printf("fuzz: no guarded buffer\n");
    return 2;
  }
  AddVectoredExceptionHandler(1, OnCrash);
  printf("fuzz: %ld messages per parser, %zu parsers, seeds from %u\n", messages, targets.size(), seed);
  long total = 0, unclean = 0, wellFormed = 0, malformed = 0;
  double fastest = 0, slowest = 0;
  for (size_t t = 0; t < targets.size(); ++t) {
    const fuzz::Target& target = targets[t];
    const std::vector<Sample>& samples = corpus[target.name];
    uint32_t parserSeed = seed + static_cast<uint32_t>(t);
    Rng rng(parserSeed);
    Tally tally;
    g_current.parser = target.name;
    g_current.seed = parserSeed;
    for (long n = 0; n < messages; ++n) {
      bool tags;
      std::string message;
      if (!samples.empty() && Pick(rng, 4) != 0) {
        const Sample& sample = samples[static_cast<size_t>(Pick(rng, static_cast<int>(samples.size())))];
        tags = sample.tags;
        message = MutatedSample(rng, sample.message);
      } else {
        tags = Pick(rng, 2) == 1;
        message = fuzz::Mutated(rng, target, tags);
      }
      g_current.message = n;
      InterlockedExchange(&g_current.parsing, 1);
      double start = bench::nowMicros();
      fuzz::Outcome outcome = fuzz::Feed(buffer, target, message, tags);
      tally.micros += bench::nowMicros() - start;
      InterlockedExchange(&g_current.parsing, 0);
      if (outcome.result == kParseOk)
        ++tally.ok;
      else if (outcome.result == kParseMalformed)
        ++tally.malformed;
      if (!outcome.clean || (outcome.result != kParseOk && outcome.result != kParseMalformed)) {
        if (tally.unclean++ == 0) {
          tally.firstUnclean = n;
          PrintMessage(target.name, n, outcome.result, tags, message);
        }
      }
    }
    double perMessage = tally.micros / static_cast<double>(messages);
    if (t == 0 || perMessage < fastest) fastest = perMessage;
    if (perMessage > slowest) slowest = perMessage;
    printf("%-24s seed %u: %zu model messages, %ld well formed, %ld malformed, %ld unclean", target.name, parserSeed,
           samples.size(), tally.ok, tally.malformed, tally.unclean);
    if (tally.unclean) printf(" (first at message %ld)", tally.firstUnclean);
    printf(", %.3f us per message\n", perMessage);
    fflush(stdout);
    total += messages;
    unclean += tally.unclean;
    wellFormed += tally.ok;
    malformed += tally.malformed;
  }
  printf(
      "fuzz: messages=%ld parsers=%zu crashes=0 unclean=%ld well_formed=%ld malformed=%ld fastest_us=%.3f "
      "slowest_us=%.3f ratio=%.2f\n",
      total, targets.size(), unclean, wellFormed, malformed, fastest, slowest, fastest > 0 ? slowest / fastest : 0);
  return unclean ? 1 : 0;
}
