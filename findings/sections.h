#pragma once
// The parts of the findings, each made by its own file; assembled by
// findFolderFindings.
#include <stddef.h>

#include <string>
#include <vector>

#include "findings/folder_findings.h"
#include "findings/game_file_access.h"
#include "findings/settings_findings.h"

// The game's folder: its Glide2x.dll (this library, or what else), its
// rasterizer, and whether Windows virtualizes the folder.
FindingsSection gameFolderSection(const GameFileAccess& access, Obstacle& obstacle);

// Where Windows puts the game's log and Glide.ini when it virtualizes the
// folder for the game; nothing when it does not.
void addVirtualStoreLines(std::vector<std::string>& lines, const GameFileAccess& access);

// "Settings, from Glide.ini in this folder:" and a line or two for each key.
FindingsSection settingsSection(const SettingsFindings& settings);

// The system folder's Glide2x.dll, the library's real runtime, and how many of
// the entry points the library looks for it lacks.
FindingsSection runtimeSection(Obstacle& obstacle, size_t& missingEntryPoints);

// Whether "Glide2xLog.txt" could be created where the game's log goes.
FindingsSection logSection(const GameFileAccess& access, Obstacle& obstacle);
