#pragma once
// The settings the window saves, and the text of Glide.ini with them: the
// file's own bytes, edited only where a key changes.
#include <stdint.h>

#include <string>

struct ChosenSettings {
    bool overrideOn;
    int32_t resolutionCode;    // an accepted code; written also while the override is off
    uint32_t mirrorFrequency;  // written as the digits the player typed
    int32_t frameRateLimit;    // 0: off, else 1 to 1000
    // 0: off, else 50 to 300 but 100 (percent of the game's gamma). Zero
    // unless given, so that settings written out field by field without it
    // have it off.
    int32_t brightnessPercent = 0;
    bool operator==(const ChosenSettings& other) const {
        return overrideOn == other.overrideOn && resolutionCode == other.resolutionCode &&
               mirrorFrequency == other.mirrorFrequency && frameRateLimit == other.frameRateLimit &&
               brightnessPercent == other.brightnessPercent;
    }
    bool operator!=(const ChosenSettings& other) const { return !(*this == other); }
};

// The bytes of a Glide.ini with the chosen values. A key is written where
// its value in `shown` differs from `chosen`, or where the file lacks it;
// with a null `shown` every key is written. "Frame Rate Limit" and
// "Brightness" are added only when they are on: a file that never had the
// key gains no line while the setting stays off. Byte-order marks (UTF-8, UTF-16LE, UTF-16BE) are kept,
// and the text is edited in the file's own encoding.
//
// Lines, sections and keys are found as the profile reader finds them: a
// line ends at "\r\n", "\n" or a lone "\r"; spaces, tabs, "\v", "\f" and
// Ctrl-Z around a line, a name or a value do not count; only the first
// [Glide] section is read, and of a key only its first line there, also
// when that line has no "=". A changed line keeps its own line ending;
// added lines take the ending of the line they follow.
std::string editedSettingsFile(const std::string& original, const ChosenSettings& chosen, const ChosenSettings* shown);

// The line the editor writes for a key (an index into SettingsKeys) with
// its chosen value, such as "Resolution=8".
std::string settingLine(int key, const ChosenSettings& chosen);

// The value text of a key (an index into SettingsKeys) in a Glide.ini as
// the editor finds it, which is where the profile reader finds it: false
// when the reader gives the key no value (no line for it under the first
// [Glide], or a first line without "="). Units outside ASCII are given as
// '?'.
bool settingValueText(const std::string& file, int key, std::string* value);
