#pragma once
// The log part of the findings.
#include "sentences/findings_section.h"
#include "windows_queries/game_file_access.h"

// Whether "Glide2xLog.txt" could be created where the game's log goes.
FindingsSection logSection(const GameFileAccess& access, Obstacle& obstacle);
