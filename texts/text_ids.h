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
