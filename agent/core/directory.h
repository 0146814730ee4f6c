// The host directory of known servers and their Server Agents, read through the
// registry library, and the machine whose registry holds it.
#pragma once
#include "agent/core/agent_api.h"
#include "framework/collections.h"
#include "vdrlreg/vdrlreg.h"

static_assert(sizeof(HostsEntry) == 96, "a directory record is 96 bytes");

// The machine whose registry holds the directory: registry value
// "VENDRELSQLHOSTS" as read (with its leading backslashes), or the empty text for
// this machine (value absent, longer than 17 characters, or naming this computer).
AGENT_EXPORT CString DirectoryMachine();

// Replaces the agent's server name list with the names of the directory. On
// success *status is 0; when the directory cannot be read it is -1, one line is
// logged and the list stays as it was. Returns the agent's list either way.
AGENT_EXPORT CStringArray* ListServers(int* status);

// Looks the server up in the directory; 0 when found, with the whole record.
AGENT_EXPORT int LookUpServer(const char* serverName, HostsEntry* entry);
