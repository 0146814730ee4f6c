// Saved logins: one subkey of HKEY_CURRENT_USER\Software\Vendrel\VdrlReg\Netrc per
// host, the password encrypted for the current user with DPAPI.
#include "vdrlreg/vdrlreg.h"

#include "names.h"
#include "registry_key.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstring>
#include <string>
#include <vector>

namespace vdrlreg {
namespace {

const char kPasswordValue[] = "Password";

// Binds a protected password to its entry, so that a blob copied to another host's
// entry does not decrypt.
std::string Entropy(const char* host)
{
    std::string text = std::string("vdrlreg netrc ") + host;
    // Registry key names ignore case, so a login saved as "Alpha" can be opened as "ALPHA";
    // lowering the text gives both the same entropy. Changing this text or its prefix would make
    // stored passwords undecryptable.
    CharLowerBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// The blob borrows the string's bytes, so the string must outlive it unchanged; hence the callers
// keep entropyText in a named variable.
DATA_BLOB Blob(const std::string& text)
{
    DATA_BLOB blob;
    blob.cbData = static_cast<DWORD>(text.size());
    blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(text.data()));
    return blob;
}

int Protect(const char* host, const char* password, std::vector<BYTE>* sealed)
{
    std::string entropyText = Entropy(host);
    DATA_BLOB entropy = Blob(entropyText);
    DATA_BLOB plain;
    // The NUL is not sealed; Unprotect puts it back.
    plain.cbData = static_cast<DWORD>(std::strlen(password));
    plain.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(password));
    DATA_BLOB out{};
    if (!CryptProtectData(&plain, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return VDRLREG_E_CRYPT;
    // DPAPI allocates the output, so it is copied and then released with LocalFree.
    sealed->assign(out.pbData, out.pbData + out.cbData);
    LocalFree(out.pbData);
    return VDRLREG_OK;
}

// Decrypts the stored password into `password` (a 19-byte field).
int Unprotect(const char* host, const std::vector<BYTE>& sealed, char* password)
{
    std::string entropyText = Entropy(host);
    DATA_BLOB entropy = Blob(entropyText);
    DATA_BLOB in;
    in.cbData = static_cast<DWORD>(sealed.size());
    in.pbData = const_cast<BYTE*>(sealed.data());
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return VDRLREG_E_CRYPT;
    int rc = VDRLREG_OK;
    // At most 18 bytes leave room for the NUL in the 19-byte field. An inner NUL would cut the
    // password short for readers of the field, so it is refused.
    if (out.cbData > VDRLREG_NAME_MAX || std::memchr(out.pbData, '\0', out.cbData)) {
        rc = VDRLREG_E_BAD_ENTRY;
    } else {
        std::memcpy(password, out.pbData, out.cbData);
        password[out.cbData] = '\0';
    }
    // Freeing does not clear memory, so the plain text is wiped first, on the refused path too.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return rc;
}

// Asks for the size, then reads. An absent value is kept apart from a bad one because ReadLogin
// takes it as a login without a password.
int ReadSealed(HKEY key, std::vector<BYTE>* sealed)
{
    DWORD type = 0;
    DWORD bytes = 0;
    LONG rc = RegQueryValueExA(key, kPasswordValue, nullptr, &type, nullptr, &bytes);
    if (rc == ERROR_FILE_NOT_FOUND) return VDRLREG_E_NOT_FOUND;
    if (rc != ERROR_SUCCESS) return VDRLREG_E_REGISTRY;
    if (type != REG_BINARY || bytes == 0) return VDRLREG_E_BAD_ENTRY;
    sealed->resize(bytes);
    // If the value grew since its size was asked, this read fails as a bad entry; if it shrank,
    // the resize below drops the unused tail.
    rc = RegQueryValueExA(key, kPasswordValue, nullptr, &type, sealed->data(), &bytes);
    if (rc != ERROR_SUCCESS || type != REG_BINARY) return VDRLREG_E_BAD_ENTRY;
    sealed->resize(bytes);
    return VDRLREG_OK;
}

int OpenNetrc(REGSAM access, bool create, RegistryKey* netrc)
{
    LONG rc = create
        ? RegCreateKeyExA(HKEY_CURRENT_USER, VDRLREG_NETRC_KEY, 0, nullptr, 0, access, nullptr, netrc->Out(), nullptr)
        : RegOpenKeyExA(HKEY_CURRENT_USER, VDRLREG_NETRC_KEY, 0, access, netrc->Out());
    if (rc == ERROR_FILE_NOT_FOUND) return VDRLREG_E_NOT_FOUND;
    return rc == ERROR_SUCCESS ? VDRLREG_OK : VDRLREG_E_REGISTRY;
}

int ReadLogin(NetrcEntry* entry)
{
    if (!IsValidName(entry->host)) return VDRLREG_E_NAME;
    RegistryKey login;
    LONG opened = RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(VDRLREG_NETRC_KEY "\\") + entry->host).c_str(), 0,
                                KEY_QUERY_VALUE, login.Out());
    if (opened == ERROR_FILE_NOT_FOUND) return VDRLREG_E_NOT_FOUND;
    if (opened != ERROR_SUCCESS) return VDRLREG_E_REGISTRY;

    std::string user, flag;
    int rc = ReadText(login.Get(), "User", VDRLREG_NAME_MAX, &user);
    if (rc == VDRLREG_OK) rc = ReadText(login.Get(), "Flag", 1, &flag);
    // The login key exists here, so a missing User or Flag is a damaged entry; NOT_FOUND is left
    // to mean that the host has no login.
    if (rc == VDRLREG_E_NOT_FOUND) return VDRLREG_E_BAD_ENTRY;
    if (rc != VDRLREG_OK) return rc;

    // Built aside and copied only on success, so a failed read leaves the caller's entry as it
    // was. Starting from zeros gives an empty password when none is stored.
    NetrcEntry filled{};
    std::memcpy(filled.host, entry->host, sizeof filled.host);
    std::strcpy(filled.user, user.c_str());
    std::strcpy(filled.flag, flag.c_str());
    std::vector<BYTE> sealed;
    rc = ReadSealed(login.Get(), &sealed);
    if (rc == VDRLREG_OK) rc = Unprotect(entry->host, sealed, filled.password);
    else if (rc == VDRLREG_E_NOT_FOUND) rc = VDRLREG_OK;
    if (rc == VDRLREG_OK) *entry = filled;
    SecureZeroMemory(&filled, sizeof filled);
    return rc;
}

int SaveLogin(const NetrcEntry* entry)
{
    // Unlike the host, user and password may be empty; they only need a NUL within their fields,
    // since strlen runs over them later.
    if (!IsValidName(entry->host) || FieldLength(entry->user, sizeof entry->user) < 0 ||
        FieldLength(entry->password, sizeof entry->password) < 0)
        return VDRLREG_E_NAME;
    // Keeps only the first flag byte, matching the one character that ReadLogin accepts.
    char flag[2] = {entry->flag[0], '\0'};

    std::vector<BYTE> sealed;
    // Sealing comes before the registry is opened, so a failed encryption changes nothing there.
    if (entry->password[0]) {
        int rc = Protect(entry->host, entry->password, &sealed);
        if (rc != VDRLREG_OK) return rc;
    }
    RegistryKey netrc;
    int rc = OpenNetrc(KEY_CREATE_SUB_KEY, true, &netrc);
    if (rc != VDRLREG_OK) return rc;
    RegistryKey login;
    if (RegCreateKeyExA(netrc.Get(), entry->host, 0, nullptr, 0, KEY_SET_VALUE, nullptr, login.Out(), nullptr)
        != ERROR_SUCCESS)
        return VDRLREG_E_REGISTRY;
    // Saving an empty password must remove the old one, or ReadLogin would still return it; having
    // none to remove is no error.
    if (sealed.empty()) {
        LONG deleted = RegDeleteValueA(login.Get(), kPasswordValue);
        if (deleted != ERROR_SUCCESS && deleted != ERROR_FILE_NOT_FOUND) return VDRLREG_E_REGISTRY;
    } else if (RegSetValueExA(login.Get(), kPasswordValue, 0, REG_BINARY, sealed.data(),
                              static_cast<DWORD>(sealed.size())) != ERROR_SUCCESS) {
        return VDRLREG_E_REGISTRY;
    }
    rc = WriteText(login.Get(), "User", entry->user);
    if (rc == VDRLREG_OK) rc = WriteText(login.Get(), "Flag", flag);
    return rc;
}

}
}

using namespace vdrlreg;

extern "C" {

int VdrlRegNetrc(int mode, NetrcEntry* entry)
{
    if (!entry) return VDRLREG_E_ARGUMENT;
    if (mode == VDRLREG_NETRC_READ) return ReadLogin(entry);
    if (mode == VDRLREG_NETRC_SAVE) return SaveLogin(entry);
    return VDRLREG_E_ARGUMENT;
}

int VdrlRegNetrcEnum(char* buffer, int* size, int* count)
{
    if (!size || !count) return VDRLREG_E_ARGUMENT;
    RegistryKey netrc;
    std::vector<std::string> hosts;
    int rc = OpenNetrc(KEY_READ, false, &netrc);
    if (rc == VDRLREG_OK) {
        std::vector<std::string> stored;
        rc = SubkeyNames(netrc.Get(), &stored);
        if (rc != VDRLREG_OK) return rc;
        // Keys that ReadLogin would refuse by name are left out of the list.
        for (const std::string& host : stored)
            if (IsValidName(host.c_str())) hosts.push_back(host);
    } else if (rc != VDRLREG_E_NOT_FOUND) {
        return rc;
    }
    // When the Netrc key does not exist, hosts is empty and packs to a single NUL with count 0.
    return PackNames(hosts, buffer, size, count);
}

int VdrlRegNetrcRemove(const char* host)
{
    if (!host) return VDRLREG_E_ARGUMENT;
    // A backslash would name a key further down, and the tree delete below would act on that one;
    // the check rules it out.
    if (!IsValidName(host)) return VDRLREG_E_NAME;
    RegistryKey netrc;
    int rc = OpenNetrc(KEY_READ | KEY_WRITE, false, &netrc);
    if (rc != VDRLREG_OK) return rc;
    LONG deleted = RegDeleteTreeA(netrc.Get(), host);
    if (deleted == ERROR_FILE_NOT_FOUND) return VDRLREG_E_NOT_FOUND;
    return deleted == ERROR_SUCCESS ? VDRLREG_OK : VDRLREG_E_REGISTRY;
}

}
