/*
 * vdrlreg.dll - host directory, saved logins ("netrc") and the login password
 * encoding (EnP).
 *
 * Registry layout (key path "Software\Vendrel\VdrlReg", VDRLREG_KEY):
 *
 *   HKEY_LOCAL_MACHINE\Software\Vendrel\VdrlReg\SqlHosts\<server name>
 *       "Host"     REG_SZ   host of the server's Server Agent (at most 18 characters)
 *       "Service"  REG_SZ   TCP service name of the Server Agent (at most 18 characters)
 *     The directory is machine-wide. A non-empty directory machine name opens that
 *     machine's HKEY_LOCAL_MACHINE with RegConnectRegistry; null or "" is this machine.
 *
 *   HKEY_CURRENT_USER\Software\Vendrel\VdrlReg\Netrc\<host>
 *       "User"     REG_SZ     user name (at most 18 characters)
 *       "Password" REG_BINARY  the password encrypted for the current Windows user
 *                             with DPAPI (CryptProtectData, the lower-case host as
 *                             extra entropy); absent when no password is saved
 *       "Flag"     REG_SZ     one character: "p" password saved, "n" none,
 *                             "y"/"Y" never used for a silent login
 *     Saved logins belong to the Windows user who saved them: only that user can
 *     decrypt them, so they live under that user's hive. A password never appears
 *     in clear in the registry.
 *
 *   Names (server, host, service) are 1 to 18 characters without a backslash, a
 *   user name 0 to 18; a longer name is refused with VDRLREG_E_NAME. Server names are
 *   matched exactly (case-sensitive); since registry key names ignore letter case, a
 *   server whose name differs from a stored one only in case cannot be added
 *   (VDRLREG_E_CASE_CONFLICT). Host names of saved logins ignore letter case. Stored
 *   keys or values too long for their fields are not listed or read.
 *
 * Packed name lists (VdrlRegSqlHostsEnum, VdrlRegNetrcEnum): every name followed by
 * its NUL, one after another, in ascending byte order, then one more NUL ending the
 * list, so the list always takes at least 1 byte. Called with a null buffer, the
 * function writes the bytes needed to *size and the number of names to *count. With a
 * buffer, *size is its size on entry; when it is too small the call fails with
 * VDRLREG_E_MORE and writes the bytes needed to *size.
 *
 * EnP encoding (56 bytes, little-endian integers):
 *
 *   offset size  field
 *   0      4     magic "EnP1"
 *   4      4     iteration count (uint32), VDRLREG_ENP_ITERATIONS when written here
 *   8      16    salt: 16 random bytes from the system's generator
 *   24     32    PBKDF2-HMAC-SHA256(password bytes,
 *                                   salt (16 bytes) followed by the user name bytes,
 *                                   iteration count, 32 bytes)
 *
 *   Texts are taken as the bytes up to their NUL (no terminator, no case folding).
 *   EnP mode 1 writes magic, iteration count and a fresh salt and zeros the key part;
 *   mode 2 derives the key for the salt already in the buffer. A Server Agent checks
 *   an encoding with EnPVerify, which accepts iteration counts from 1 to
 *   VDRLREG_ENP_MAX_ITERATIONS only (a peer cannot make a check arbitrarily slow)
 *   and compares in constant time. The encoding keeps the password secret but is
 *   not bound to a session: the login message carries no challenge to bind it to.
 *
 * All functions return 0 on success or one of the VDRLREG_E_* codes.
 */
#ifndef VDRLREG_VDRLREG_H
#define VDRLREG_VDRLREG_H

#ifdef VDRLREG_BUILD
#define VDRLREG_API __declspec(dllexport)
#else
#define VDRLREG_API __declspec(dllimport)
#endif

#define VDRLREG_KEY "Software\\Vendrel\\VdrlReg"
#define VDRLREG_HOSTS_KEY VDRLREG_KEY "\\SqlHosts"
#define VDRLREG_NETRC_KEY VDRLREG_KEY "\\Netrc"

/* The longest name of any field. */
#define VDRLREG_NAME_MAX 18

/* Arguments of the directory calls: the record layout and the lookup form. */
#define VDRLREG_FORMAT 46       /* 96-byte HostsEntry with 19-byte fields */
#define VDRLREG_BY_NAME 1       /* look up by the entry's server name */
#define VDRLREG_ONE_RECORD 1    /* one record is filled */

/* VdrlRegNetrc modes. */
#define VDRLREG_NETRC_READ 1
#define VDRLREG_NETRC_SAVE 2

/* EnP modes and constants. */
#define VDRLREG_ENP_BEGIN 1
#define VDRLREG_ENP_FINISH 2
#define VDRLREG_ENP_SIZE 56
#define VDRLREG_ENP_ITERATIONS 10000
#define VDRLREG_ENP_MAX_ITERATIONS 100000

/* Result codes. */
#define VDRLREG_OK 0
#define VDRLREG_E_ARGUMENT 1   /* null pointer, bad mode or constant */
#define VDRLREG_E_NAME 2       /* empty name, longer than 18 characters, or a backslash */
#define VDRLREG_E_NOT_FOUND 3  /* no such server or saved login */
#define VDRLREG_E_REGISTRY 4   /* the registry (or the directory machine) cannot be reached or written */
#define VDRLREG_E_MORE 5       /* the buffer is too small; *size holds the bytes needed */
#define VDRLREG_E_BAD_ENTRY 6  /* a stored entry is damaged (a value too long or missing) */
#define VDRLREG_E_CRYPT 7      /* encryption, decryption or the random generator failed */
#define VDRLREG_E_CASE_CONFLICT 8 /* a stored server name differs from this one only in letter case */

#ifdef __cplusplus
extern "C" {
#endif

/* One server of the host directory, 96 bytes. */
typedef struct HostsEntry {
    char serverName[19]; /* the key, filled in by the caller of VdrlRegSqlHosts */
    char host[19];
    char service[19];
    char reserved[39];   /* zero */
} HostsEntry;

/* One saved login, 59 bytes. */
typedef struct NetrcEntry {
    char host[19];       /* the key */
    char user[19];
    char password[19];   /* in clear only in memory; empty when none is saved */
    char flag[2];        /* "p", "n" or "y" */
} NetrcEntry;

/* Lists the server names of the directory on `machine` (null or "" for this machine).
 * `format` must be VDRLREG_FORMAT. See "Packed name lists" above. */
VDRLREG_API int VdrlRegSqlHostsEnum(const char* machine, int format, char* buffer, int* size, int* count);

/* Looks up entry->serverName in the directory on `machine` and fills the whole
 * record. `by` = VDRLREG_BY_NAME, `format` = VDRLREG_FORMAT, `records` =
 * VDRLREG_ONE_RECORD. VDRLREG_E_NOT_FOUND when the server is not in the directory;
 * on any failure the record is left as it was. */
VDRLREG_API int VdrlRegSqlHosts(const char* machine, int by, int format, int records, HostsEntry* entry);

/* Adds or replaces the directory entry entry->serverName (host and service must be
 * set; the reserved bytes are ignored). */
VDRLREG_API int VdrlRegSqlHostsAdd(const char* machine, const HostsEntry* entry);

/* Removes the directory entry `serverName`; VDRLREG_E_NOT_FOUND when absent. */
VDRLREG_API int VdrlRegSqlHostsRemove(const char* machine, const char* serverName);

/* VDRLREG_NETRC_READ: fills user, password and flag of the saved login of
 * entry->host; VDRLREG_E_NOT_FOUND when there is none, and the entry is then
 * left as it was.
 * VDRLREG_NETRC_SAVE: creates or replaces the saved login of entry->host; the
 * password is encrypted, an empty password stores none. */
VDRLREG_API int VdrlRegNetrc(int mode, NetrcEntry* entry);

/* Lists the hosts of the saved logins (packed name list, see above). */
VDRLREG_API int VdrlRegNetrcEnum(char* buffer, int* size, int* count);

/* Removes the saved login of `host`; VDRLREG_E_NOT_FOUND when absent. */
VDRLREG_API int VdrlRegNetrcRemove(const char* host);

/* Writes the encoding of (password, user) into the 56-byte `buffer`: call with
 * VDRLREG_ENP_BEGIN, then VDRLREG_ENP_FINISH on the same buffer. On failure the
 * buffer is zeroed (an encoding that never verifies). */
VDRLREG_API int EnP(void* buffer, const char* password, const char* user, int mode);

/* 1 when `encoded` (56 bytes) is the encoding of (password, user), else 0. */
VDRLREG_API int EnPVerify(const void* encoded, const char* password, const char* user);

#ifdef __cplusplus
}
#endif

#endif
