#pragma once
// What the library makes of "Glide.ini" in the current directory, key by key,
// beside what the file itself says: for the checker's lines and for the
// settings window's controls and notes.
#include <stdint.h>

#include <string>
#include <vector>

#include "core/settings.h"

enum class SettingsFileState {
    Unreadable,  // the folder's path is unknown or too long: every key takes its default
    Missing,     // no Glide.ini here (or a folder of that name)
    NoSection,   // a Glide.ini without a [Glide] heading
    Found,
};

// One key as the file has it.
struct KeyReading {
    bool set;          // the file gives the key a value
    int32_t value;     // what the profile reader makes of it
    std::string text;  // the value's text as written, UTF-8
};

struct SettingsFindings {
    SettingsFileState file;
    size_t folderLength;          // characters of the folder's path (for Unreadable)
    KeyReading overrideKey;       // "Varn Override"
    KeyReading resolution;        // "Resolution"
    KeyReading mirrorFrequency;   // "Mirror Frequency"
    WrapperSettings inEffect;     // what the library's own reader stores
    std::vector<std::string> unknownKeys;  // lines under [Glide] that are no setting (misspelt keys)
    // Each value the library does not take as written, and what it uses
    // instead: "Resolution=99 is not accepted; the library uses 1024 x 768".
    std::vector<std::string> notes;
};

SettingsFindings findSettings();

// "800 x 600" for an accepted resolution code.
std::string resolutionText(int32_t code);

// The longest current directory whose Glide.ini the library reads.
size_t longestSettingsDirectory();
