#pragma once
// Control and resource identifiers of the settings window. The tests find
// the controls by these numbers.
#define IDD_SETTINGS 100
#define IDR_SAMPLE_SETTINGS 101
#define IDD_OTHER_PROGRAM 102  // the question below, where Windows has no task dialog

#define IDC_FOLDER 1001    // the game's folder, as text
#define IDC_OVERRIDE 1002  // check box: "Varn Override"
#define IDC_RESOLUTION_LABEL 1003
#define IDC_RESOLUTION 1004  // drop-down list: "Resolution"
#define IDC_MIRROR_LABEL 1005
#define IDC_MIRROR 1006  // digits: "Mirror Frequency"
#define IDC_MIRROR_SPIN 1007
#define IDC_MIRROR_HELP 1008
#define IDC_NOTES 1009    // what the library makes of the file, where it differs from it
#define IDC_VERDICT 1010  // whether the game would start, and why not
#define IDC_FINDINGS_LABEL 1011
#define IDC_FINDINGS 1012  // the runtime and the log, as glide2x-check reports them
#define IDC_STATUS 1013    // saved, or changes not saved yet
#define IDC_FRAME_RATE_LABEL 1014
#define IDC_FRAME_RATE 1015  // editable drop-down: "Frame Rate Limit", Off or a number
#define IDC_FRAME_RATE_HELP 1016
#define IDC_FOLDER_LABEL 1017
#define IDC_SETTINGS_GROUP 1018
#define IDC_FINDINGS_GROUP 1019
#define IDC_BRIGHTNESS_LABEL 1020
#define IDC_BRIGHTNESS 1021  // editable drop-down: "Brightness", Off or a percentage
#define IDC_BRIGHTNESS_HELP 1022

// The buttons of the question asked when Glide.ini changed on disk.
#define IDC_RELOAD 1101
#define IDC_SAVE_OVER 1102
#define IDC_QUESTION_ICON 1103
#define IDC_QUESTION_TEXT 1104
