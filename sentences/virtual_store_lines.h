#pragma once
// The game folder's lines on the VirtualStore.
#include <string>
#include <vector>

#include "windows_queries/game_file_access.h"

// Where Windows puts the game's log and Glide.ini when it virtualizes the
// folder for the game; nothing when it does not.
void addVirtualStoreLines(std::vector<std::string>& lines, const GameFileAccess& access);
