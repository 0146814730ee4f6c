// Entry points whose implementation is still being written: each refuses its call.
#include "vdrlreg/vdrlreg.h"

#include <cstring>

extern "C" {
int VdrlRegSqlHostsEnum(const char*, int, char*, int*, int*) { return VDRLREG_E_REGISTRY; }
int VdrlRegSqlHosts(const char*, int, int, int, HostsEntry*) { return VDRLREG_E_REGISTRY; }
int VdrlRegSqlHostsAdd(const char*, const HostsEntry*) { return VDRLREG_E_REGISTRY; }
int VdrlRegSqlHostsRemove(const char*, const char*) { return VDRLREG_E_REGISTRY; }
int VdrlRegNetrc(int, NetrcEntry*) { return VDRLREG_E_REGISTRY; }
int VdrlRegNetrcEnum(char*, int*, int*) { return VDRLREG_E_REGISTRY; }
int VdrlRegNetrcRemove(const char*) { return VDRLREG_E_REGISTRY; }
int EnP(void* buffer, const char*, const char*, int)
{
    // The header promises a zeroed buffer on failure. Clearing all 56 bytes also wipes the magic,
    // so old contents cannot be taken for an encoding.
    if (buffer) std::memset(buffer, 0, VDRLREG_ENP_SIZE);
    return VDRLREG_E_CRYPT;
}
// Here 0 is the header's answer for no match, so every check is refused; do not read it as
// VDRLREG_OK, which is also 0.
int EnPVerify(const void*, const char*, const char*) { return 0; }
}
