#pragma once
// The numbers of the players' programs' texts, one for each message of
// texts/en.rc and every other language's file. The build checks that every
// name here has an English message and every language the same messages.
// Resource scripts include this file too: numbers only, no C++.

// glide2x-check.exe's own lines around the findings.
#define IDS_CHECK_HEADING 1000
#define IDS_CHECK_ONLY_LOOKS 1001
#define IDS_CHECK_FOLDER 1002
#define IDS_CHECK_PRESS_ENTER 1003

// glide2x-setup.exe's window: its caption, labels, help and buttons.
#define IDS_SETUP_CAPTION 1100
#define IDS_SETUP_FOLDER_LABEL 1101
#define IDS_SETUP_SETTINGS_GROUP 1102
#define IDS_SETUP_OVERRIDE 1103
#define IDS_SETUP_MIRROR_HELP 1104
#define IDS_SETUP_FRAME_RATE_HELP 1105
#define IDS_SETUP_FRAME_RATE_OFF 1106
#define IDS_SETUP_FINDINGS_GROUP 1107
#define IDS_SETUP_DETAILS_LABEL 1108
#define IDS_SETUP_SAVE 1109
#define IDS_SETUP_CLOSE 1110

// The window's verdict, its question about a Glide.ini another program
// changed, and what it says when it does not save.
#define IDS_SETUP_VERDICT_WOULD_NOT_START 1200
#define IDS_SETUP_VERDICT_PARTS_WILL_NOT_WORK 1201
#define IDS_SETUP_VERDICT_MAY_NOT_SHOW 1202
#define IDS_SETUP_VERDICT_WILL_START 1203
#define IDS_SETUP_RELOAD 1204
#define IDS_SETUP_SAVE_OVER 1205
#define IDS_SETUP_CANCEL 1206
#define IDS_SETUP_RELOAD_OR_SAVE_OVER 1207
#define IDS_SETUP_CHANGED_BY_ANOTHER_PROGRAM 1208
#define IDS_SETUP_UNREADABLE_AT_OPENING 1209
#define IDS_SETUP_MIRROR_REFUSED 1210
#define IDS_SETUP_FRAME_RATE_REFUSED 1211
#define IDS_SETUP_PATH_TOO_LONG 1212
#define IDS_SETUP_NOT_SAVED_BECAUSE 1213
#define IDS_SETUP_LEFT_AS_IT_WAS 1214
#define IDS_SETUP_NOTHING_WRITTEN 1215
#define IDS_SETUP_FAULT_READ_ONLY 1216
#define IDS_SETUP_FAULT_HELD_OPEN 1217
#define IDS_SETUP_FAULT_FOLDER_NOT_WRITABLE 1218
#define IDS_SETUP_FAULT_NAME_IS_A_FOLDER 1219
#define IDS_SETUP_FAULT_DISK_FULL 1220
#define IDS_SETUP_FAULT_CHANGED_ON_DISK 1221
#define IDS_SETUP_FAULT_NEW_FILE_DISTURBED 1222
#define IDS_SETUP_FAULT_FORM_ONE_LINE 1223
#define IDS_SETUP_FAULT_FORM_LINES 1224
#define IDS_SETUP_QUOTED_LINE 1225
#define IDS_SETUP_LIST_NEXT 1226
#define IDS_SETUP_LIST_LAST 1227
#define IDS_SETUP_WINDOWS_ERROR 1228
#define IDS_SETUP_SYSTEM_MESSAGE 1229

// The window's status line, its notes about the file, its questions and the
// folder it cannot open.
#define IDS_SETUP_UNSAVED 1120
#define IDS_SETUP_SAVED 1121
#define IDS_SETUP_READS_VIRTUAL_STORE 1122
#define IDS_SETUP_UNREADABLE 1123
#define IDS_SETUP_NO_GLIDE_INI 1124
#define IDS_SETUP_SAVE_CHANGES 1125
#define IDS_SETUP_FOLDER_CANNOT_OPEN 1126
#define IDS_SETUP_NO_OWN_FOLDER 1127
#define IDS_SETUP_NO_SUCH_FOLDER 1128
#define IDS_SETUP_ONE_FOLDER 1129
