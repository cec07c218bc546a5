#pragma once
// Control and resource identifiers of the settings window.
#define IDD_SETTINGS 100
#define IDC_FOLDER 1001
