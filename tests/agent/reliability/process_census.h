// What the process holds, counted by the system rather than by the code under
// test: its handles (under Wine a socket is a handle too) and its threads.
// Wine answers GetProcessHandleCount with 0 whatever the process holds, so the
// handles are read from the system's handle list, which GetProcessHandleCount
// reads on Windows too. Events are left out: the C++ run-time makes one for a
// mutex the first time two threads meet at it and keeps it as long as the
// mutex (for a static one, the process) lives, whereas the agent makes none
// per connection or call.
#pragma once
#include <tlhelp32.h>
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

struct Census {
  std::vector<USHORT> handles;     // handle values but events', ascending
  std::vector<std::string> types;  // the kind of object of each
  std::vector<DWORD> threads;      // thread ids, ascending

  bool operator==(const Census& other) const { return handles == other.handles && threads == other.threads; }
};

inline std::ostream& operator<<(std::ostream& out, const Census& census) {
  return out << census.handles.size() << " handles, " << census.threads.size() << " threads";
}

namespace census_detail {

// One entry of the system's handle list (SystemHandleInformation, class 16).
struct SystemHandleEntry {
  ULONG processId;
  UCHAR objectType;
  UCHAR flags;
  USHORT handle;
  PVOID object;
  ACCESS_MASK access;
};

template <class Function>
Function Ntdll(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), name)));
}

// The kind of object a handle of this process stands for ("File" for a socket).
inline std::string TypeOf(USHORT handle) {
  using Query = LONG(WINAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
  static Query query = Ntdll<Query>("NtQueryObject");
  alignas(8) char buffer[1024];
  if (query(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(handle)), 2, buffer, sizeof buffer, nullptr) != 0)
    return "?";
  const auto* name = reinterpret_cast<const UNICODE_STRING*>(buffer);
  std::string text;
  for (USHORT i = 0; i < name->Length / 2; ++i) text += static_cast<char>(name->Buffer[i]);
  return text;
}

inline void ReadHandles(Census* census) {
  using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
  static Query query = Ntdll<Query>("NtQuerySystemInformation");
  const LONG kLengthMismatch = static_cast<LONG>(0xC0000004);
  std::vector<char> buffer(1 << 20);
  LONG result = kLengthMismatch;
  while ((result = query(16, buffer.data(), static_cast<ULONG>(buffer.size()), nullptr)) == kLengthMismatch)
    buffer.resize(buffer.size() * 2);
  if (result != 0) return;
  ULONG entries = *reinterpret_cast<ULONG*>(buffer.data());
  const auto* entry = reinterpret_cast<const SystemHandleEntry*>(buffer.data() + sizeof(ULONG_PTR));
  std::vector<std::pair<USHORT, std::string>> found;
  for (ULONG i = 0; i < entries; ++i) {
    if (entry[i].processId != GetCurrentProcessId()) continue;
    std::string type = TypeOf(entry[i].handle);
    if (type != "Event") found.emplace_back(entry[i].handle, type);
  }
  std::sort(found.begin(), found.end());
  for (const auto& [handle, type] : found) {
    census->handles.push_back(handle);
    census->types.push_back(type);
  }
}

inline std::vector<DWORD> Threads() {
  std::vector<DWORD> threads;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return threads;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) threads.push_back(entry.th32ThreadID);
  CloseHandle(snapshot);
  std::sort(threads.begin(), threads.end());
  return threads;
}

}  // namespace census_detail

inline Census TakeOneCensus() {
  Census census;
  census_detail::ReadHandles(&census);
  census.threads = census_detail::Threads();
  return census;
}

// A census that two readings a moment apart agree on: a handle that a thread
// holds for an instant (a log line being written) is not counted.
inline Census TakeCensus() {
  Census census = TakeOneCensus();
  for (int i = 0; i < 20; ++i) {
    Sleep(10);
    Census again = TakeOneCensus();
    if (again == census) break;
    census = again;
  }
  return census;
}

// The module in which a thread of this process started (where a thread comes from).
inline std::string ThreadOrigin(DWORD id) {
  using Query = LONG(WINAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
  static Query query = census_detail::Ntdll<Query>("NtQueryInformationThread");
  HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
  void* start = nullptr;
  if (thread) {
    query(thread, 9, &start, sizeof start, nullptr);  // its Win32 start address
    CloseHandle(thread);
  }
  HMODULE module = nullptr;
  char path[MAX_PATH] = "?";
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCSTR>(start), &module))
    GetModuleFileNameA(module, path, sizeof path);
  std::ostringstream out;
  const char* file = strrchr(path, '\\');
  out << "thread " << id << " from " << (file ? file + 1 : path) << "+0x" << std::hex
      << (reinterpret_cast<ULONG_PTR>(start) - reinterpret_cast<ULONG_PTR>(module));
  return out.str();
}

// What one census holds that the other does not, said for a failure message.
inline std::string Difference(const Census& before, const Census& after) {
  std::ostringstream out;
  out << before.handles.size() << " handles and " << before.threads.size() << " threads before, "
      << after.handles.size() << " and " << after.threads.size() << " after.";
  auto listed = [](const Census& census, USHORT handle) {
    return std::binary_search(census.handles.begin(), census.handles.end(), handle);
  };
  for (size_t i = 0; i < before.handles.size(); ++i)
    if (!listed(after, before.handles[i])) out << " Closed: " << before.handles[i] << " (" << before.types[i] << ").";
  for (size_t i = 0; i < after.handles.size(); ++i)
    if (!listed(before, after.handles[i])) out << " Opened: " << after.handles[i] << " (" << after.types[i] << ").";
  std::vector<DWORD> ended, started;
  std::set_difference(before.threads.begin(), before.threads.end(), after.threads.begin(), after.threads.end(),
                      std::back_inserter(ended));
  std::set_difference(after.threads.begin(), after.threads.end(), before.threads.begin(), before.threads.end(),
                      std::back_inserter(started));
  for (DWORD t : ended) out << " Ended: thread " << t << ".";
  for (DWORD t : started) out << " Started: " << ThreadOrigin(t) << ".";
  return out.str();
}
