#pragma once
// Which Glide entry points the game's rasterizer calls: the ones its import
// table takes from Glide2x.dll, read from the file's bytes, never loaded.
#include <set>
#include <string>

struct RasterizerImports {
    // The file is a 32-bit DLL whose import table says what it takes from
    // Glide2x.dll. False for any other file, and for one that takes nothing
    // from it there (it would reach the runtime in a way this cannot see).
    bool known;
    std::set<std::string> names;  // decorated names, "_grSstWinOpen@28"
};

RasterizerImports readRasterizerImports(const std::wstring& path);
