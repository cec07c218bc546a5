#pragma once
// The three parts of the findings, each made by its own file; assembled by
// findFolderFindings.
#include "findings/folder_findings.h"
#include "findings/settings_findings.h"

// "Settings, from Glide.ini in this folder:" and a line or two for each key.
FindingsSection settingsSection(const SettingsFindings& settings);

// The system folder's Glide2x.dll, the library's real runtime.
FindingsSection runtimeSection(Obstacle& obstacle);

// Whether "Glide2xLog.txt" could be created in the current directory.
FindingsSection logSection(Obstacle& obstacle);
