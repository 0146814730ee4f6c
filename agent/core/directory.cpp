/*
 * Reads the directory of known servers through the registry library, from this machine or another.
 * DirectoryMachine picks the machine for both the full listing and the single lookup. ListServers
 * asks for the size first, then fetches the packed names and refills the agent's shared list,
 * which cfSnapshotCurrentDBServers hands out with its count.
 */
#include "agent/core/directory.h"

#include <cstring>
#include <vector>

#include "agent/admagent.h"
#include "agent/core/client_agent.h"
#include "agent/core/client_log.h"
#include "agent/core/process_objects.h"
#include "agent/core/wire.h"
#include "agent/res/admagent_ids.h"

namespace {

// Fills names from the packed list: each name up to its NUL, count of them,
// never past the buffer's end.
void AddPackedNames(CStringArray& names, const char* buffer, int size, int count) {
  const char* p = buffer;
  const char* end = buffer + size;
  for (int i = 0; i < count && p < end; ++i) {
    // The bytes "ab\0cd\0" with count 2 give "ab" and "cd", p moving 3 each time. The bound ends a
    // last name that has no NUL at the buffer's end.
    size_t length = strnlen(p, static_cast<size_t>(end - p));
    names.Add(CString(p, static_cast<int>(length)));
    p += length + 1;
  }
}

}  // namespace

CString DirectoryMachine() {
  char value[18];
  if (!ReadEnvironmentValue("VENDRELSQLHOSTS", value, sizeof value)) return CString();
  // The backslashes are skipped just for the comparison, which ignores case: "\\HOST" names this
  // computer when it is called host.
  const char* bare = value;
  while (*bare == '\\') ++bare;
  char computer[MAX_COMPUTERNAME_LENGTH + 1] = "";
  DWORD length = sizeof computer;
  GetComputerNameA(computer, &length);
  if (lstrcmpiA(bare, computer) == 0) return CString();
  return CString(value);
}

CStringArray* ListServers(int* status) {
  ClientAgent* agent = TheAgent();
  CString machine = DirectoryMachine();
  int size = 1;
  int count = 0;
  if (VdrlRegSqlHostsEnum(machine, VDRLREG_FORMAT, nullptr, &size, &count) != 0 || size < 0) {
    FailWith(status, -1, IDS_ENUM_DBSERVERS_FAILED);
    return agent ? &agent->serverNames : nullptr;
  }
  // The extra byte gives even an empty directory a valid buffer.
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  if (VdrlRegSqlHostsEnum(machine, VDRLREG_FORMAT, buffer.data(), &size, &count) != 0) {
    FailWith(status, -1, IDS_ENUM_DBSERVERS_ALLOC_FAILED);
    return agent ? &agent->serverNames : nullptr;
  }
  if (status) *status = 0;
  if (!agent) return nullptr;
  agent->serverNames.RemoveAll();
  // The bound comes from the allocation, because the second call was free to change size.
  AddPackedNames(agent->serverNames, buffer.data(), static_cast<int>(buffer.size()) - 1, count);
  return &agent->serverNames;
}

int LookUpServer(const char* serverName, HostsEntry* entry) {
  memset(entry, 0, sizeof *entry);
  CopyField(entry->serverName, serverName, sizeof entry->serverName);
  return VdrlRegSqlHosts(DirectoryMachine(), VDRLREG_BY_NAME, VDRLREG_FORMAT, VDRLREG_ONE_RECORD, entry);
}

int cfSnapshotCurrentDBServers(CStringArray** names, int* status) {
  int local = 0;
  // The outcome is tested below, so a local stands in when the caller passes no status.
  int* result = status ? status : &local;
  CStringArray* list = ListServers(result);
  if (names) *names = list;
  if (*result != 0) return -1;
  return list ? list->GetSize() : 0;
}
