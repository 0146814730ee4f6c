// Resource numbers of admconsole.exe (plain defines, read by the resource
// compiler too).
#pragma once

// The main window's menu and its commands.
#define IDR_MAINFRAME 100
#define ID_SERVER_CONNECT 32001
#define ID_SERVER_DISCONNECT 32002
#define ID_SERVER_RELOAD 32003
#define ID_VIEW_FIRST 32010  // one command per view, in the tabs' order
#define ID_VIEW_LAST 32015
#define ID_APP_EXIT 57665
#define ID_APP_ABOUT 57664

// The main window's children.
#define IDC_PICKER 101
#define IDC_TABS 102
#define IDC_LINK_STATE 103
#define IDC_STATUS_BAR 104
#define IDC_PICKER_LABEL 105

// Views: child dialogs under the tabs.
#define IDD_OVERVIEW 201
#define IDD_SESSIONS 202
#define IDD_ALERTS 203
#define IDD_STORAGE 204
#define IDD_BACKUPS 205
#define IDD_REPORTS 206

// Dialogs.
#define IDD_ENGINE_STATE 301
#define IDD_SESSION_SQL 302
#define IDD_USER_MESSAGE 303
#define IDD_MIRROR 304
#define IDD_CONFIRM 305
#define IDD_BACKUP_REQUEST 306
#define IDD_CRITICAL_FILES 307

// Pages of the alert setup sheet and of the storage wizard.
#define IDD_SETUP_CONDITION 401
#define IDD_SETUP_NOTIFY 402
#define IDD_WIZ_KIND 411
#define IDD_WIZ_PLACE 412
#define IDD_WIZ_SIZE 413
#define IDD_WIZ_SUMMARY 414

// Pictures: the wizard's background and one picture per page (low colour, 256 colours).
#define IDB_WIZ_BACK16 501
#define IDB_WIZ_BACK256 502
#define IDB_WIZ_KIND16 503
#define IDB_WIZ_KIND256 504
#define IDB_WIZ_PLACE16 505
#define IDB_WIZ_PLACE256 506
#define IDB_WIZ_SIZE16 507
#define IDB_WIZ_SIZE256 508
#define IDB_WIZ_SUMMARY16 509
#define IDB_WIZ_SUMMARY256 510
#define IDI_CONSOLE 520
#define IDB_SPLASH256 521
#define IDB_SPLASH16 522

// Controls of the views.
#define IDC_SERVERS 1001
#define IDC_DETAILS 1002
#define IDC_ENGINE_TEXT 1003
#define IDC_CHANGE_STATE 1004
#define IDC_HEARTBEAT_TEXT 1005
#define IDC_COUNTS_TEXT 1006
#define IDC_USERS 1010
#define IDC_SESSIONS 1011
#define IDC_SHOW_SQL 1012
#define IDC_KILL_SESSION 1013
#define IDC_SEND_MESSAGE 1014
#define IDC_ALERTS 1020
#define IDC_CLEAR_ALERT 1021
#define IDC_SETUPS 1022
#define IDC_EDIT_SETUP 1023
#define IDC_SPACES 1030
#define IDC_STORAGES 1031
#define IDC_ADD_SPACE 1032
#define IDC_ADD_STORAGE 1033
#define IDC_MIRROR 1034
#define IDC_UNMIRROR 1035
#define IDC_DELETE_SPACE 1036
#define IDC_DELETE_STORAGE 1037
#define IDC_START_BACKUP 1040
#define IDC_START_RESTORE 1041
#define IDC_PROGRESS 1042
#define IDC_PROGRESS_TEXT 1043
#define IDC_QUEUE 1044
#define IDC_HISTORY 1045
#define IDC_COPY_FILES 1046
#define IDC_AUTO_LOG 1047
#define IDC_CONTINUOUS_TEXT 1048
#define IDC_RUN_REPORTS 1050
#define IDC_REPORT_LIST 1051
#define IDC_REPORT_TEXT 1052
#define IDC_MIRROR_TEXT 1053
#define IDC_REPORT_STATE 1054
#define IDC_VIEW_NOTE 1060  // a view's line for the result of the last command
#define IDC_LABEL_FIRST 1070  // labels that move with the controls they name
#define IDC_LABEL_SECOND 1071
#define IDC_LABEL_THIRD 1072
#define IDC_GROUP_FIRST 1075
#define IDC_GROUP_SECOND 1076

// Controls of the dialogs and pages.
#define IDC_STATE_LIST 1101
#define IDC_LOCK_TEXT 1102
#define IDC_CURRENT_STATE 1103
#define IDC_TRY_AGAIN 1104
#define IDC_SQL_TEXT 1110
#define IDC_SESSION_TEXT 1111
#define IDC_MESSAGE_USERS 1120
#define IDC_MESSAGE_KIND 1121
#define IDC_MESSAGE_MINUTES 1122
#define IDC_MIRROR_LIST 1130
#define IDC_MIRROR_PATH 1131
#define IDC_CONFIRM_TEXT 1140
#define IDC_BACKUP_OBJECT 1150
#define IDC_BACKUP_LEVEL 1151
#define IDC_BACKUP_DEVICE 1152
#define IDC_BACKUP_TITLE 1153
#define IDC_FILES_FOLDER 1160
#define IDC_FILES_BROWSE 1161
#define IDC_FILES_START 1162
#define IDC_FILES_RESULT 1163
#define IDC_SETUP_ENABLED 1170
#define IDC_SETUP_THRESHOLD 1171
#define IDC_SETUP_TYPE_TEXT 1172
#define IDC_SETUP_PROGRAM 1173
#define IDC_SETUP_USERS 1174
#define IDC_SETUP_ADD_USER 1175
#define IDC_SETUP_NEW_USER 1176
#define IDC_SETUP_REMOVE_USER 1177
#define IDC_WIZ_NEW_SPACE 1180
#define IDC_WIZ_NEW_STORAGE 1181
#define IDC_WIZ_SPACE_NAME 1182
#define IDC_WIZ_SPACE_LIST 1183
#define IDC_WIZ_DRIVE 1184
#define IDC_WIZ_PATH 1185
#define IDC_WIZ_MIRROR_DRIVE 1186
#define IDC_WIZ_SIZE 1187
#define IDC_WIZ_ROUNDED 1188
#define IDC_WIZ_SUMMARY 1189
#define IDC_WIZ_MIRROR_PATH 1190
#define IDC_WIZ_UNIT 1191

// Texts the console supplies to the agent (the client log's line, the
// explanations of a client locale that cannot be loaded) and the message
// formats of the alert types.
#define IDS_LOG_LINE 422
#define IDS_ALERT_SPACE_FULL 1001
#define IDS_ALERT_LOG_FULL 2001

// Texts of the console.
#define IDS_APP_TITLE 3000
#define IDS_ENGINE_STATE_FIRST 3100  // 3100 + state: the name of an engine state
#define IDS_VIEW_FIRST 3200          // 3200 + view: a tab's caption
#define IDS_SETUP_SHEET 3300
#define IDS_SETUP_CONDITION 3301
#define IDS_SETUP_NOTIFY 3302
#define IDS_WIZARD_SPACE 3310
#define IDS_WIZARD_STORAGE 3311
#define IDS_WIZ_KIND 3312
#define IDS_WIZ_PLACE 3313
#define IDS_WIZ_SIZE 3314
#define IDS_WIZ_SUMMARY 3315

// Help texts: each help ID is the number of its text (the console has no help
// file; its help viewer shows these).
#define IDH_FIRST 5000
