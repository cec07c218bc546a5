#pragma once
// The runtime part of the findings, and what the game folder's part needs
// to know of it.
#include <string>
#include <vector>

#include "file_reading/rasterizer_imports.h"
#include "file_reading/version_info.h"
#include "sentences/findings_section.h"

// What a runtime's place holds as Glide2x.dll.
enum class RuntimeKind {
    Runtime,      // a 32-bit DLL that is not this library
    NotThere,     // no Glide2x.dll at all
    ThisLibrary,  // a copy of this library
    NoRuntime,    // something else: a folder, an unreadable file, no DLL, another machine's
};

// The entry points the library looks for that the runtime lacks, by what
// their lack means for this game.
struct MissingEntryPoints {
    std::vector<const char*> called;       // the game's rasterizer imports them
    std::vector<const char*> notCalled;    // exported, but the game's rasterizer does not import them
    std::vector<const char*> unknown;      // exported; no rasterizer here says whether it calls them
    std::vector<const char*> notExported;  // the library does not export them: nothing can call them through it
};

// The Glide2x.dll the library would load as its runtime: the one in
// Glide2x-runtime\ of the game's folder where there is one, else the system
// folder's.
struct RuntimeFindings {
    RuntimeKind kind;
    bool beside;        // it is Glide2x-runtime\Glide2x.dll of the game's folder
    std::wstring file;  // empty when the system folder's path is too long
    // For a Runtime: its version information, named (dllName) where a line
    // speaks of it, in that line's language.
    VersionInfo version;
    MissingEntryPoints missing;
    // What the system folder holds, also while the one beside is used: the
    // game loads it where this folder has no Glide2x.dll of its own.
    RuntimeKind systemKind;
    std::wstring systemFile;
    VersionInfo systemVersion;
};

// The library's real runtime, where it is, and what the entry points the
// library looks for and it lacks mean for this game.
FindingsSection runtimeSection(const std::wstring& gameFolder, const RasterizerImports& rasterizer, Obstacle& obstacle,
                               RuntimeFindings& runtime);
