#pragma once
// What glide2x-check prints and glide2x-setup shows about the current
// directory: the game's folder itself, the settings the library would read
// there, its runtime, its log, and whether it would attach. Every text is UTF-8, so that a folder name
// outside the ANSI code page comes out as it is.
#include <stddef.h>

#include <string>
#include <vector>

#include "sentences/findings_section.h"
#include "windows_queries/game_file_access.h"

// What the entry points the runtime lacks mean for a game that starts.
enum class MissingEntryPointsEffect {
    None,              // none lacking, or none that the game can reach
    MayNotShow,        // some the game may call; no rasterizer here says which
    PartsWillNotWork,  // the game's rasterizer calls some
};

struct FolderFindings {
    std::string folder;                           // the current directory, as it really is
    GameFileAccess access;                        // where the game really reads and writes its files here
    FindingsSection gameFolder;                   // the folder's Glide2x.dll and rast3dfx.dll; first of all
    FindingsSection settings;                     // what the library would make of Glide.ini
    FindingsSection runtime;                      // the system folder's Glide2x.dll
    FindingsSection log;                          // whether Glide2xLog.txt could be created
    Obstacle gameFolderObstacle;                  // the game would not load this library at all
    Obstacle runtimeObstacle;                     // "Unable to load old DLL" would come of it
    Obstacle logObstacle;                         // "Unable to open logging output file" would
    MissingEntryPointsEffect missingEntryPoints;  // of those the library looks for and the runtime lacks
    std::vector<std::string> verdict;  // closing lines; the last: "Glide2x.dll would attach: ...", translated
    std::string englishVerdict;        // that last line in English, which the checker prints last in every language
    bool wouldAttach;
};

// The findings of the current directory. Reads, never writes: nothing in the
// folder or the system folder changes.
FolderFindings findFolderFindings();
