#pragma once
// What each part of the findings hands the assembly: its heading and lines,
// and what in it would stop Glide2x.dll from starting.
#include <string>
#include <vector>

#include "texts/translated_text.h"

// Something that would stop Glide2x.dll from starting.
struct Obstacle {
    bool found;
    std::string reason;         // why, in the player's words; empty when not found
    std::string englishReason;  // the same in English, for the verdict's last line
};

// An obstacle, its reason made by `make` in the chosen language and in
// English.
template <class Make>
Obstacle obstacleBecause(Make make) {
    return {true, make(), inEnglish(make)};
}

// One part of the findings: a heading and the lines under it.
struct FindingsSection {
    std::string heading;             // "The log, Glide2xLog.txt in this folder:"
    std::vector<std::string> lines;  // each indented by two spaces or more
};
