#pragma once
// What the parts of glide2x-check share: each report prints its own lines and
// answers what, if anything, would stop Glide2x.dll from starting.
#include <string>

// The two message boxes the library shows when it cannot start.
extern const char RuntimeFailureBox[];  // "Unable to load old DLL"
extern const char LogFailureBox[];      // "Unable to open logging output file"

struct Obstacle {
    bool found;
    std::string reason;  // why, in the player's words; empty when not found
};

// The settings the library would read from "Glide.ini" in the current
// directory. Settings never stop the library.
void reportSettings();

// The system directory's Glide2x.dll, the library's real runtime.
Obstacle reportRuntime();

// Whether "Glide2xLog.txt" could be created in the current directory.
Obstacle reportLog();
