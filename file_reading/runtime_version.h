#pragma once
// What the runtime's version information tells a player: which runtime it
// is, and whether it is 3dfx's own, which drives only 3dfx Voodoo cards.
#include <string>
#include <vector>

#include "file_reading/version_info.h"

// "<product> <version> (<company>)", or "no version information" when the
// file has none or a damaged one: how the findings name any Glide2x.dll.
std::string dllName(const VersionInfo& version);

// "Runtime: " and its dllName.
std::string runtimeLine(const VersionInfo& version);

// Whether the file is the runtime 3dfx Interactive made for its Voodoo
// cards. The whole version information decides: the company must be 3dfx,
// and the product name and description must name Glide or Voodoo in 3dfx's
// own words and nothing else. Runtimes for modern cards name 3dfx and Glide
// in their descriptions, and some keep 3dfx as their company, but they name a
// product of their own.
bool isOriginalVoodooRuntime(const VersionInfo& version);

// The runtime's lines of the report, indented: the Runtime line and, for
// 3dfx's own runtime, what it needs.
std::vector<std::string> runtimeVersionLines(const VersionInfo& version);
