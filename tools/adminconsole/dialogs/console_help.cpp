/*
 * Routes the framework's help calls to pop-ups instead of the Windows help program. The
 * constructor loads the table that ties controls to help IDs and installs ShowHelp as the
 * framework's help procedure; the destructor puts the former one back. ShowHelp works out the help
 * ID from the command, records the request and opens the pop-up. The last request is shared by the
 * whole process and guarded by a critical section, so it can be read from another thread.
 */
#include "dialogs/console_help.h"

#include "console_ids.h"
#include "dialogs/help_popup.h"

namespace {

// Each control's help text, by dialog (or page) and control.
_tagMOXHELPSTRUCT kHelpTable[] = {
    {IDD_OVERVIEW, IDC_DETAILS, IDH_FIRST + 1},
    {IDD_OVERVIEW, IDC_ENGINE_TEXT, IDH_FIRST + 2},
    {IDD_OVERVIEW, IDC_CHANGE_STATE, IDH_FIRST + 3},
    {IDD_OVERVIEW, IDC_HEARTBEAT_TEXT, IDH_FIRST + 4},
    {IDD_OVERVIEW, IDC_SERVERS, IDH_FIRST + 5},
    {IDD_SESSIONS, IDC_USERS, IDH_FIRST + 10},
    {IDD_SESSIONS, IDC_SESSIONS, IDH_FIRST + 11},
    {IDD_SESSIONS, IDC_SHOW_SQL, IDH_FIRST + 12},
    {IDD_SESSIONS, IDC_KILL_SESSION, IDH_FIRST + 13},
    {IDD_SESSIONS, IDC_SEND_MESSAGE, IDH_FIRST + 14},
    {IDD_ALERTS, IDC_ALERTS, IDH_FIRST + 20},
    {IDD_ALERTS, IDC_CLEAR_ALERT, IDH_FIRST + 21},
    {IDD_ALERTS, IDC_SETUPS, IDH_FIRST + 22},
    {IDD_ALERTS, IDC_EDIT_SETUP, IDH_FIRST + 23},
    {IDD_STORAGE, IDC_SPACES, IDH_FIRST + 30},
    {IDD_STORAGE, IDC_STORAGES, IDH_FIRST + 31},
    {IDD_STORAGE, IDC_ADD_SPACE, IDH_FIRST + 32},
    {IDD_STORAGE, IDC_ADD_STORAGE, IDH_FIRST + 33},
    {IDD_STORAGE, IDC_MIRROR, IDH_FIRST + 34},
    {IDD_STORAGE, IDC_UNMIRROR, IDH_FIRST + 35},
    {IDD_STORAGE, IDC_DELETE_SPACE, IDH_FIRST + 36},
    {IDD_STORAGE, IDC_DELETE_STORAGE, IDH_FIRST + 37},
    {IDD_BACKUPS, IDC_START_BACKUP, IDH_FIRST + 40},
    {IDD_BACKUPS, IDC_START_RESTORE, IDH_FIRST + 41},
    {IDD_BACKUPS, IDC_PROGRESS, IDH_FIRST + 42},
    {IDD_BACKUPS, IDC_QUEUE, IDH_FIRST + 43},
    {IDD_BACKUPS, IDC_HISTORY, IDH_FIRST + 44},
    {IDD_BACKUPS, IDC_COPY_FILES, IDH_FIRST + 45},
    {IDD_BACKUPS, IDC_AUTO_LOG, IDH_FIRST + 46},
    {IDD_REPORTS, IDC_RUN_REPORTS, IDH_FIRST + 50},
    {IDD_REPORTS, IDC_REPORT_LIST, IDH_FIRST + 51},
    {IDD_REPORTS, IDC_REPORT_TEXT, IDH_FIRST + 52},
    {IDD_REPORTS, IDC_MIRROR_TEXT, IDH_FIRST + 53},
    {IDD_ENGINE_STATE, IDC_STATE_LIST, IDH_FIRST + 60},
    {IDD_ENGINE_STATE, IDC_LOCK_TEXT, IDH_FIRST + 61},
    {IDD_ENGINE_STATE, IDC_TRY_AGAIN, IDH_FIRST + 62},
    {IDD_ENGINE_STATE, IDOK, IDH_FIRST + 63},
    {IDD_SESSION_SQL, IDC_SQL_TEXT, IDH_FIRST + 65},
    {IDD_USER_MESSAGE, IDC_MESSAGE_USERS, IDH_FIRST + 67},
    {IDD_USER_MESSAGE, IDC_MESSAGE_KIND, IDH_FIRST + 68},
    {IDD_USER_MESSAGE, IDC_MESSAGE_MINUTES, IDH_FIRST + 69},
    {IDD_MIRROR, IDC_MIRROR_LIST, IDH_FIRST + 70},
    {IDD_MIRROR, IDC_MIRROR_PATH, IDH_FIRST + 71},
    {IDD_CONFIRM, IDOK, IDH_FIRST + 72},
    {IDD_BACKUP_REQUEST, IDC_BACKUP_OBJECT, IDH_FIRST + 74},
    {IDD_BACKUP_REQUEST, IDC_BACKUP_LEVEL, IDH_FIRST + 75},
    {IDD_BACKUP_REQUEST, IDC_BACKUP_DEVICE, IDH_FIRST + 76},
    {IDD_CRITICAL_FILES, IDC_FILES_FOLDER, IDH_FIRST + 78},
    {IDD_CRITICAL_FILES, IDC_FILES_START, IDH_FIRST + 79},
    {IDD_SETUP_CONDITION, IDC_SETUP_ENABLED, IDH_FIRST + 80},
    {IDD_SETUP_CONDITION, IDC_SETUP_THRESHOLD, IDH_FIRST + 81},
    {IDD_SETUP_CONDITION, IDOK, IDH_FIRST + 82},
    {IDD_SETUP_NOTIFY, IDC_SETUP_PROGRAM, IDH_FIRST + 83},
    {IDD_SETUP_NOTIFY, IDC_SETUP_USERS, IDH_FIRST + 84},
    {IDD_WIZ_KIND, IDC_WIZ_NEW_SPACE, IDH_FIRST + 90},
    {IDD_WIZ_KIND, IDC_WIZ_NEW_STORAGE, IDH_FIRST + 91},
    {IDD_WIZ_KIND, IDC_WIZ_UNIT, IDH_FIRST + 92},
    {IDD_WIZ_PLACE, IDC_WIZ_DRIVE, IDH_FIRST + 93},
    {IDD_WIZ_PLACE, IDC_WIZ_MIRROR_DRIVE, IDH_FIRST + 94},
    {IDD_WIZ_SIZE, IDC_WIZ_SIZE, IDH_FIRST + 95},
    {IDD_WIZ_SIZE, IDC_WIZ_ROUNDED, IDH_FIRST + 96},
    {IDD_WIZ_SUMMARY, ID_WIZFINISH, IDH_FIRST + 97},
    {0, 0, 0},
};

// The table's rows start at offset 1, so this ID does not collide with a control's text.
const DWORD kContentsID = IDH_FIRST;

// The initialiser of made runs once, on the first call, and C++ makes other threads wait until it
// is done, so no caller gets a section that is not ready. The section is not deleted and stays
// usable until the process ends.
CRITICAL_SECTION* Guard() {
  static CRITICAL_SECTION section;
  static bool made = (InitializeCriticalSection(&section), true);
  (void)made;
  return &section;
}

// Kept outside the class because ShowHelp is a plain callback that gets no object. Both values are
// 0 until the first request.
ConsoleHelp::Request g_last;

// Stores command and ID under one lock, so that LastRequest cannot pair one request's command with
// another's ID.
void Record(UINT command, DWORD helpID) {
  EnterCriticalSection(Guard());
  g_last = {command, helpID};
  LeaveCriticalSection(Guard());
}

// The framework's WinHelp seam: every help request of the console's dialogs.
BOOL WINAPI ShowHelp(HWND hWnd, LPCSTR, UINT command, ULONG_PTR data) {
  switch (command) {
    case HELP_WM_HELP: {
      // A control and its help ID, in pairs ending with zeros.
      const DWORD* pairs = reinterpret_cast<const DWORD*>(data);
      // For this command hWnd is the control itself, not its dialog, so its own ID is the key to
      // look for.
      const DWORD id = static_cast<DWORD>(GetDlgCtrlID(hWnd));
      // Moves two values at a time, from one control ID to the next. With IDOK, IDH_FIRST + 72, 0,
      // 0 the OK button matches at once and gets IDH_FIRST + 72. A null array or a control without
      // a pair ends in FALSE, with nothing recorded or shown.
      for (; pairs && pairs[0]; pairs += 2) {
        if (pairs[0] != id) continue;
        Record(command, pairs[1]);
        RECT place;
        GetWindowRect(hWnd, &place);
        ShowHelpPopup(hWnd, pairs[1], {place.left, place.bottom + 2});
        return TRUE;
      }
      return FALSE;
    }
    case HELP_CONTEXTPOPUP:
    case HELP_CONTEXT: {
      // Here data is the help ID itself and not a pointer to pairs, and the pop-up opens at the
      // mouse because no control is known.
      Record(command, static_cast<DWORD>(data));
      POINT cursor;
      GetCursorPos(&cursor);
      ShowHelpPopup(hWnd, static_cast<DWORD>(data), cursor);
      return TRUE;
    }
    case HELP_FINDER:
    case HELP_CONTENTS: {
      // The value in data is not used: these commands lead to the contents text, set a little
      // inside the window's top left corner.
      Record(command, kContentsID);
      RECT place;
      GetWindowRect(hWnd, &place);
      ShowHelpPopup(hWnd, kContentsID, {place.left + 40, place.top + 60});
      return TRUE;
    }
    default: return FALSE;
  }
}

}  // namespace

ConsoleHelp::ConsoleHelp() {
  help_.LoadHelpTable(kHelpTable);
  help_.SetHelpFile("admconsole.hlp");
  // Installed last, when the table is already loaded. The former procedure is kept for the
  // destructor.
  before_ = AfxSetWinHelpProc(ShowHelp);
}

// If two of these objects overlap, they must go in the reverse order of their making, or a wrong
// procedure stays installed.
ConsoleHelp::~ConsoleHelp() { AfxSetWinHelpProc(before_); }

ConsoleHelp::Request ConsoleHelp::LastRequest() {
  EnterCriticalSection(Guard());
  Request last = g_last;
  LeaveCriticalSection(Guard());
  return last;
}

HWND ConsoleHelp::Popup() { return CurrentHelpPopup(); }
