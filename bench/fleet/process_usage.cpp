/*
 * Measures the calling process: its open handles, found by counting its entries in the system-wide
 * handle table, and its committed memory in MB. The two readings are independent, so when one
 * fails it keeps its default of -1 or 0 and the other is still filled in.
 */
#include "process_usage.h"

#include <windows.h>
#include <psapi.h>

#include <vector>

namespace {

// The layout of the system handle table's entries (information class 16).
struct HandleEntry {
  USHORT processId;
  USHORT creatorBackTraceIndex;
  UCHAR objectType;
  UCHAR flags;
  USHORT handle;
  PVOID object;
  ULONG grantedAccess;
};
struct HandleTable {
  ULONG count;
  // Declared with one element, but count entries follow one another in the query's buffer.
  HandleEntry entries[1];
};

const ULONG kSystemHandleInformation = 16;
const LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004L);

long CountOwnHandles() {
  using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
  auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return -1;
  std::vector<char> buffer(1 << 20);
  LONG status;
  ULONG needed = 0;
  // The table's size changes as processes open and close handles, so the buffer doubles from 1 MB
  // until the table fits or the call fails otherwise.
  while ((status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed)) ==
         kInfoLengthMismatch)
    buffer.resize(buffer.size() * 2);
  if (status != 0) return -1;
  const HandleTable* table = reinterpret_cast<const HandleTable*>(buffer.data());
  const USHORT self = static_cast<USHORT>(GetCurrentProcessId());
  long count = 0;
  for (ULONG i = 0; i < table->count; ++i)
    if (table->entries[i].processId == self) ++count;
  return count;
}

}  // namespace

ProcessUsage MeasureProcessUsage() {
  ProcessUsage usage;
  usage.handles = CountOwnHandles();
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
    usage.privateMBytes = static_cast<double>(counters.PagefileUsage) / (1024.0 * 1024.0);
  return usage;
}
