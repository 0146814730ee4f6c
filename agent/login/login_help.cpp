// The context help of the login dialog, shared by every dialog the library shows.
#include "agent/login/login_dialog.h"
#include "agent/res/login_ids.h"

namespace {

const char kSetupKey[] = "Software\\Vendrel\\Orvane\\CurrentVersion\\Setup";
const char kHelpFile[] = "\\help\\admagent.hlp";

// One object for the whole process; LoginHelp hands out its address, so callers must not delete
// it.
MoxHelp g_help;

_tagMOXHELPSTRUCT g_table[] = {
    {IDD_LOGIN, IDC_LOGIN_USER, HIDC_LOGIN_USER},
    {IDD_LOGIN, IDC_LOGIN_PASSWORD, HIDC_LOGIN_PASSWORD},
    {IDD_LOGIN, IDOK, HIDC_LOGIN_OK},
    {IDD_LOGIN, IDCANCEL, HIDC_LOGIN_CANCEL},
    {IDD_LOGIN, IDC_LOGIN_SAVE, HIDC_LOGIN_SAVE},
    {0, 0, 0},
};

// The installation folder; false when the setting cannot be read.
bool InstallationFolder(CString& folder) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSetupKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  char path[MAX_PATH + 1] = "";
  // One byte less than the buffer holds, because a registry string may be stored without its NUL;
  // the terminator set below then always has room.
  DWORD size = MAX_PATH;
  DWORD type = 0;
  LONG result = RegQueryValueExA(key, "PathName", nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  path[size < MAX_PATH ? size : MAX_PATH] = '\0';
  folder = path;
  return true;
}

}  // namespace

MoxHelp* LoginHelp() { return &g_help; }

void SetUpLoginHelp() {
  // The table is loaded first and does not depend on the registry: when the folder cannot be read,
  // the control contexts are in place and only the help file stays unset.
  g_help.LoadHelpTable(g_table);
  CString folder;
  if (!InstallationFolder(folder)) return;
  CString path;
  path.Format("%s%s", static_cast<const char*>(folder), kHelpFile);
  g_help.SetHelpFile(path);
}
