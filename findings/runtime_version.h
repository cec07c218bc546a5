#pragma once
// What the runtime's version information tells a player: which runtime it
// is, and whether it is 3dfx's own, which drives only 3dfx Voodoo cards.
#include <string>
#include <vector>

#include "findings/version_info.h"

// "Runtime: <product> <version> (<company>)", or "Runtime: no version
// information" when the file has none or a damaged one.
std::string runtimeLine(const VersionInfo& version);

// Whether the file is the runtime 3dfx Interactive made for its Voodoo
// cards. The company tells it: runtimes for modern cards name 3dfx and Glide
// in their descriptions too, but not as their maker.
bool isOriginalVoodooRuntime(const VersionInfo& version);

// The runtime's lines of the report, indented: the Runtime line and, for
// 3dfx's own runtime, what it needs.
std::vector<std::string> runtimeVersionLines(const VersionInfo& version);
