#pragma once
// The game's folder part of the findings.
#include "sentences/findings_section.h"
#include "sentences/runtime_lines.h"
#include "windows_queries/game_file_access.h"

// The Glide2x.dll in the game's folder.
enum class GameFolderLibrary {
    ThisLibrary,
    NotThere,
    AnotherRuntime,  // a 32-bit DLL that is not this library
    Unusable,        // a folder, an unreadable file, no DLL, another machine's
};

// The game's folder: its Glide2x.dll (this library, or what else, with advice
// that fits what the system folder already holds), its rasterizer, and
// whether Windows virtualizes the folder.
FindingsSection gameFolderSection(const GameFileAccess& access, const RuntimeFindings& runtime, Obstacle& obstacle,
                                  GameFolderLibrary& library);
