// A console process for the secrets test: it connects a server (mode given on
// the command line: 2 the saved login, 0 the login dialog, which the test
// fills in from its own process) and disconnects it, and after each searches
// its own memory for the password, which it is given masked (each byte XOR 0x5A, in
// hex) so that the search itself never holds it. Every hit is printed with
// its place; the exit code is the number of hits outside the agent's last
// dialog login, which the agent keeps by design (100 and more: the connect
// failed).
//   agent_secrets_child SERVER MODE MASKED-HEX
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "agent/admagent.h"
#include "agent/core/client_agent.h"
#include "agent/core/process_objects.h"

namespace {

const unsigned char kMask = 0x5A;

// The masked password as the bytes to look for: its ANSI form, or UTF-16
// (each byte followed by a masked zero).
std::vector<unsigned char> Pattern(const char* hex, bool wide) {
  std::vector<unsigned char> masked;
  for (const char* at = hex; at[0] && at[1]; at += 2) {
    char pair[3] = {at[0], at[1], 0};
    masked.push_back(static_cast<unsigned char>(strtoul(pair, nullptr, 16)));
    if (wide) masked.push_back(kMask);
  }
  return masked;
}

bool MatchesAt(const unsigned char* at, const std::vector<unsigned char>& masked) {
  for (size_t i = 0; i < masked.size(); ++i)
    if (static_cast<unsigned char>(at[i] ^ kMask) != masked[i]) return false;
  return true;
}

// Hits in [from, to) of this thread's stack, counted without any call that
// could write over the stack below.
int StackHits(const std::vector<unsigned char>& masked, const unsigned char* from, const unsigned char* to) {
  int hits = 0;
  for (const unsigned char* at = from; at + masked.size() <= to; ++at) hits += MatchesAt(at, masked) ? 1 : 0;
  return hits;
}

// Hits in the process's committed, readable memory, printed; those inside
// [kept, kept + keptSize) are not counted.
int Search(const std::vector<unsigned char>& masked, const char* form, const void* kept, size_t keptSize) {
  int counted = 0;
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  auto* at = static_cast<unsigned char*>(system.lpMinimumApplicationAddress);
  MEMORY_BASIC_INFORMATION region;
  while (at < system.lpMaximumApplicationAddress && VirtualQuery(at, &region, sizeof region) == sizeof region) {
    auto* base = static_cast<unsigned char*>(region.BaseAddress);
    bool readable = region.State == MEM_COMMIT && !(region.Protect & (PAGE_NOACCESS | PAGE_GUARD)) &&
                    (region.Protect & (PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                                       PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY));
    if (readable && region.RegionSize >= masked.size()) {
      for (size_t i = 0; i + masked.size() <= region.RegionSize; ++i) {
        if (!MatchesAt(base + i, masked)) continue;
        bool inKept = base + i >= kept && base + i < static_cast<const unsigned char*>(kept) + keptSize;
        char module[MAX_PATH] = "";
        if (region.Type == MEM_IMAGE)
          GetModuleFileNameA(static_cast<HMODULE>(region.AllocationBase), module, sizeof module);
        printf("hit %s at %p: region %p type 0x%lx protect 0x%lx %s%s\n", form, static_cast<void*>(base + i),
               region.AllocationBase, region.Type, region.Protect, module,
               inKept ? " (the agent's last dialog login)" : "");
        if (!inKept) ++counted;
      }
    }
    at = base + region.RegionSize;
  }
  return counted;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 200;
  const char* server = argv[1];
  int mode = atoi(argv[2]);
  std::vector<unsigned char> ansi = Pattern(argv[3], false);
  std::vector<unsigned char> wide = Pattern(argv[3], true);
  int status = 0;
  unsigned char here = 0;
  MEMORY_BASIC_INFORMATION stack;  // the committed stack below this frame
  VirtualQuery(&here, &stack, sizeof stack);
  auto* low = static_cast<const unsigned char*>(stack.BaseAddress);
  int result = cfConnectToServer(server, &status, mode);
  // At once, while the stack below still holds what the connect left there.
  int hits = StackHits(ansi, low, &here) + StackHits(wide, low, &here);
  printf("connect %d status %d, %d on the stack\n", result, status, hits);
  ClientAgent* agent = TheAgent();
  hits += Search(ansi, "ANSI", agent->lastPassword, sizeof agent->lastPassword) + Search(wide, "UTF-16", nullptr, 0);
  int disconnected = cfDisconnectFromServer(server, &status);
  hits += Search(ansi, "ANSI", agent->lastPassword, sizeof agent->lastPassword) + Search(wide, "UTF-16", nullptr, 0);
  printf("hits %d\n", hits);
  fflush(stdout);
  if (result != 0 || disconnected != 0) return 100;
  return hits;
}
