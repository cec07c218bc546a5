#pragma once
// Points the host rasterizer's imports of this library straight at the real
// runtime, row by row as the entry-point table's remap classes allow.
#include <windows.h>

extern const char HostModuleName[];  // "rast3dfx.dll"

// Attach stage 7. ownModule is this library, whose exports the loader wrote
// into the host's slots. Does what it can and reports nothing.
void remapHostImports(HMODULE ownModule);
