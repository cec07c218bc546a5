#pragma once
// What the library makes of "Glide.ini" in the current directory, key by key,
// beside what the file itself says: for the checker's lines and for the
// settings window's controls and notes.
#include <stdint.h>

#include <string>
#include <vector>

#include "settings_and_log/settings.h"
#include "windows_queries/game_file_access.h"

enum class SettingsFileState {
    Unreadable,  // the folder's path is unknown or too long: every key takes its default
    Missing,     // no Glide.ini here (or a folder of that name)
    CannotOpen,  // there, but it cannot be opened for reading (openError says why): every default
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
    size_t folderLength;                    // characters of the folder's path (for Unreadable)
    unsigned long openError;                // GetLastError of the failed open (for CannotOpen)
    bool fromVirtualStore;                  // the file read is the VirtualStore's copy, which the game reads first
    std::string path;                       // the file read, UTF-8; empty for Unreadable
    KeyReading overrideKey;                 // "Varn Override"
    KeyReading resolution;                  // "Resolution"
    KeyReading mirrorFrequency;             // "Mirror Frequency"
    KeyReading frameRateLimit;              // "Frame Rate Limit"
    KeyReading brightness;                  // "Brightness"
    WrapperSettings inEffect;               // what the library's own reader stores
    std::vector<std::string> unknownKeys;   // lines under [Glide] that are no setting (misspelt keys)
    std::vector<std::string> repeatedKeys;  // settings given more than once under [Glide]
    bool repeatedSection;                   // a second [Glide] heading
    // About the file as a whole: a second heading, a key given twice, a
    // misspelt key. Each a sentence with its full stop.
    std::vector<std::string> fileNotes;
    // Every note: the fileNotes, or why the file is not read at all, then
    // each value the library does not take as written, and what it uses
    // instead: "Resolution=99 is not accepted; the library uses 1024 x 768."
    std::vector<std::string> notes;
};

// The findings of the Glide.ini the game reads in the current directory:
// the folder's, or the VirtualStore's where Windows virtualizes the folder
// (findGameFileAccess).
SettingsFindings findSettings();
SettingsFindings findSettings(const GameFileAccess& access);

// "800 x 600" for an accepted resolution code.
std::string resolutionText(int32_t code);

// The longest current directory whose Glide.ini the library reads.
size_t longestSettingsDirectory();
