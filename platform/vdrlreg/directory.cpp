// The host directory: one subkey of HKEY_LOCAL_MACHINE\Software\Vendrel\VdrlReg\SqlHosts
// per server, on this machine or on the directory machine.
#include "vdrlreg/vdrlreg.h"

#include "names.h"
#include "registry_key.h"

#include <cstring>
#include <string>
#include <vector>

namespace vdrlreg {
namespace {

// HKEY_LOCAL_MACHINE of this machine (null or empty name) or of the named one.
class MachineRoot {
public:
    explicit MachineRoot(const char* machine)
    {
        if (!machine || !*machine) {
            root_ = HKEY_LOCAL_MACHINE;
            ok_ = true;
        } else {
            ok_ = RegConnectRegistryA(machine, HKEY_LOCAL_MACHINE, remote_.Out()) == ERROR_SUCCESS;
            root_ = remote_.Get();
        }
    }
    bool Ok() const { return ok_; }
    HKEY Get() const { return root_; }

private:
    RegistryKey remote_;
    HKEY root_ = nullptr;
    bool ok_ = false;
};

// Opens the SqlHosts key; VDRLREG_E_NOT_FOUND when the directory has never been written.
int OpenHosts(const MachineRoot& root, REGSAM access, bool create, RegistryKey* hosts)
{
    if (!root.Ok()) return VDRLREG_E_REGISTRY;
    LONG rc = create
        ? RegCreateKeyExA(root.Get(), VDRLREG_HOSTS_KEY, 0, nullptr, 0, access, nullptr, hosts->Out(), nullptr)
        : RegOpenKeyExA(root.Get(), VDRLREG_HOSTS_KEY, 0, access, hosts->Out());
    if (rc == ERROR_FILE_NOT_FOUND) return VDRLREG_E_NOT_FOUND;
    return rc == ERROR_SUCCESS ? VDRLREG_OK : VDRLREG_E_REGISTRY;
}

// Registry key names ignore letter case, server names do not: finds the stored
// subkey whose name differs from `name` at most in case.
// Another process may add or remove servers while the keys are walked by
// index, which can pass over an entry; when the key opens by name but the walk
// missed it, the walk is made again.
int FindServerKey(HKEY hosts, const char* name, std::string* stored)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::vector<std::string> names;
        int rc = SubkeyNames(hosts, &names);
        if (rc != VDRLREG_OK) return rc;
        for (const std::string& candidate : names) {
            if (lstrcmpiA(candidate.c_str(), name) == 0) {
                *stored = candidate;
                return VDRLREG_OK;
            }
        }
        RegistryKey probe;
        if (RegOpenKeyExA(hosts, name, 0, KEY_QUERY_VALUE, probe.Out()) != ERROR_SUCCESS) break;
    }
    return VDRLREG_E_NOT_FOUND;
}

// The stored server name exactly equal to `name`.
int FindServerExact(HKEY hosts, const char* name)
{
    std::string stored;
    int rc = FindServerKey(hosts, name, &stored);
    if (rc != VDRLREG_OK) return rc;
    return stored == name ? VDRLREG_OK : VDRLREG_E_NOT_FOUND;
}

int ReadEntry(HKEY hosts, const char* name, HostsEntry* entry)
{
    RegistryKey server;
    if (RegOpenKeyExA(hosts, name, 0, KEY_QUERY_VALUE, server.Out()) != ERROR_SUCCESS) return VDRLREG_E_REGISTRY;
    std::string host, service;
    int rc = ReadText(server.Get(), "Host", VDRLREG_NAME_MAX, &host);
    if (rc == VDRLREG_OK) rc = ReadText(server.Get(), "Service", VDRLREG_NAME_MAX, &service);
    if (rc == VDRLREG_E_NOT_FOUND) return VDRLREG_E_BAD_ENTRY;
    if (rc != VDRLREG_OK) return rc;
    if (host.empty() || service.empty()) return VDRLREG_E_BAD_ENTRY;
    HostsEntry filled{};
    std::strcpy(filled.serverName, name);
    std::strcpy(filled.host, host.c_str());
    std::strcpy(filled.service, service.c_str());
    *entry = filled;
    return VDRLREG_OK;
}

}
}

using namespace vdrlreg;

extern "C" {

int VdrlRegSqlHostsEnum(const char* machine, int format, char* buffer, int* size, int* count)
{
    if (format != VDRLREG_FORMAT || !size || !count) return VDRLREG_E_ARGUMENT;
    MachineRoot root(machine);
    RegistryKey hosts;
    std::vector<std::string> names;
    int rc = OpenHosts(root, KEY_READ, false, &hosts);
    if (rc == VDRLREG_OK) {
        std::vector<std::string> stored;
        rc = SubkeyNames(hosts.Get(), &stored);
        if (rc != VDRLREG_OK) return rc;
        // A key that no server name field could hold is not a server.
        for (const std::string& name : stored)
            if (IsValidName(name.c_str())) names.push_back(name);
    } else if (rc != VDRLREG_E_NOT_FOUND) {
        return rc;
    }
    return PackNames(names, buffer, size, count);
}

int VdrlRegSqlHosts(const char* machine, int by, int format, int records, HostsEntry* entry)
{
    if (by != VDRLREG_BY_NAME || format != VDRLREG_FORMAT || records != VDRLREG_ONE_RECORD || !entry)
        return VDRLREG_E_ARGUMENT;
    if (!IsValidName(entry->serverName)) return VDRLREG_E_NAME;
    MachineRoot root(machine);
    RegistryKey hosts;
    int rc = OpenHosts(root, KEY_READ, false, &hosts);
    if (rc == VDRLREG_OK) rc = FindServerExact(hosts.Get(), entry->serverName);
    if (rc != VDRLREG_OK) return rc;
    return ReadEntry(hosts.Get(), entry->serverName, entry);
}

int VdrlRegSqlHostsAdd(const char* machine, const HostsEntry* entry)
{
    if (!entry) return VDRLREG_E_ARGUMENT;
    if (!IsValidName(entry->serverName) || !IsValidName(entry->host) || !IsValidName(entry->service))
        return VDRLREG_E_NAME;
    MachineRoot root(machine);
    RegistryKey hosts;
    int rc = OpenHosts(root, KEY_READ | KEY_WRITE, true, &hosts);
    if (rc != VDRLREG_OK) return rc;
    std::string stored;
    rc = FindServerKey(hosts.Get(), entry->serverName, &stored);
    if (rc == VDRLREG_OK && stored != entry->serverName) return VDRLREG_E_CASE_CONFLICT;
    if (rc != VDRLREG_OK && rc != VDRLREG_E_NOT_FOUND) return rc;
    RegistryKey server;
    if (RegCreateKeyExA(hosts.Get(), entry->serverName, 0, nullptr, 0, KEY_SET_VALUE, nullptr, server.Out(), nullptr)
        != ERROR_SUCCESS)
        return VDRLREG_E_REGISTRY;
    rc = WriteText(server.Get(), "Host", entry->host);
    if (rc == VDRLREG_OK) rc = WriteText(server.Get(), "Service", entry->service);
    return rc;
}

int VdrlRegSqlHostsRemove(const char* machine, const char* serverName)
{
    if (!serverName) return VDRLREG_E_ARGUMENT;
    if (!IsValidName(serverName)) return VDRLREG_E_NAME;
    MachineRoot root(machine);
    RegistryKey hosts;
    int rc = OpenHosts(root, KEY_READ | KEY_WRITE, false, &hosts);
    if (rc == VDRLREG_OK) rc = FindServerExact(hosts.Get(), serverName);
    if (rc != VDRLREG_OK) return rc;
    return RegDeleteTreeA(hosts.Get(), serverName) == ERROR_SUCCESS ? VDRLREG_OK : VDRLREG_E_REGISTRY;
}

}
