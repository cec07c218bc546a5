#pragma once
// Whether a file is a copy of this library rather than a Glide runtime, told
// by its version information (read from the file's bytes, never loaded).
#include <string>

#include "file_reading/version_info.h"

struct LibraryIdentity {
    bool isThisLibrary;
    std::string how;  // what tells it, in the player's words
};

LibraryIdentity identifyLibrary(const VersionInfo& version);
