#pragma once
// "Glide.ini" in the host's current directory, read once at attach.
#include <stdint.h>
#include <wchar.h>

struct WrapperSettings {
    int32_t overrideEnabled;  // 1: open at resolutionCode, keep the window open; else 0
    int32_t resolutionCode;   // an accepted GrScreenResolution_t code
    int32_t screenWidth;      // pixels of resolutionCode while the override is on, else 0
    int32_t screenHeight;     // likewise
    int32_t mirrorFrequency;  // "Mirror Frequency" as read: one partial read-back in N passes
    // "Frame Rate Limit": at most this many swaps a second, 1 to 1000; 0: off.
    // Zero unless given, so that a record written out field by field without
    // it has the limit off.
    int32_t frameRateLimit = 0;
    // "Brightness": the share of the game's own gamma the runtime is given,
    // in percent, 50 to 300 but 100; 0: off. Zero unless given, as above.
    int32_t brightnessPercent = 0;
};

extern WrapperSettings wrapperSettings;

// The file, section and keys, shared with the player programs: the wide
// forms are what the profile reader is given, the narrow ones what they print.
#define GLIDE2X_SETTINGS_FILE_NAME "Glide.ini"
#define GLIDE2X_SETTINGS_SECTION "Glide"
#define GLIDE2X_OVERRIDE_KEY "Varn Override"
#define GLIDE2X_RESOLUTION_KEY "Resolution"
#define GLIDE2X_MIRROR_FREQUENCY_KEY "Mirror Frequency"
#define GLIDE2X_FRAME_RATE_LIMIT_KEY "Frame Rate Limit"
#define GLIDE2X_BRIGHTNESS_KEY "Brightness"
extern const char SettingsFileName[];    // "Glide.ini"
extern const char SettingsSection[];     // "Glide"
extern const char OverrideKey[];         // "Varn Override"
extern const char ResolutionKey[];       // "Resolution"
extern const char MirrorFrequencyKey[];  // "Mirror Frequency"
extern const char FrameRateLimitKey[];   // "Frame Rate Limit"
extern const char BrightnessKey[];       // "Brightness"
extern const wchar_t SettingsFileNameW[];
extern const wchar_t SettingsSectionW[];
extern const wchar_t OverrideKeyW[];
extern const wchar_t ResolutionKeyW[];
extern const wchar_t MirrorFrequencyKeyW[];
extern const wchar_t FrameRateLimitKeyW[];
extern const wchar_t BrightnessKeyW[];
// Every key of the file, in the order the library reads them.
enum : int { SettingsKeyCount = 5 };
extern const char* const SettingsKeys[SettingsKeyCount];
extern const wchar_t* const SettingsKeysW[SettingsKeyCount];
enum : int32_t {
    DefaultOverride = 1,
    DefaultResolution = 12,
    DefaultMirrorFrequency = 1,
    DefaultFrameRateLimit = 0,
    DefaultBrightness = 0
};

// The frame rates the limit takes; any other value turns it off.
enum : int32_t { LowestFrameRateLimit = 1, HighestFrameRateLimit = 1000 };

// The limit the library keeps for a value of "Frame Rate Limit" as the
// profile reader returns it: the value when it is a rate the limit takes,
// else 0 (off).
int32_t acceptedFrameRateLimit(int32_t value);

// The shares of the game's gamma "Brightness" takes, in percent; 100 (the
// game's own) and any other value turn it off.
enum : int32_t { LowestBrightness = 50, HighestBrightness = 300, UnchangedBrightness = 100 };

// The share the library keeps for a value of "Brightness" as the profile
// reader returns it: the value when it is one the setting takes, else 0 (off).
int32_t acceptedBrightness(int32_t value);

struct ResolutionSize {
    int32_t code;
    int32_t width;
    int32_t height;
};

// The size of an accepted resolution code, or null for a code the settings
// do not accept (and replace by 12).
const ResolutionSize* acceptedResolution(int32_t code);

// Fills wrapperSettings from the current directory's "Glide.ini"; never
// fails. Without a usable path (no current directory, or one too long for
// the name to fit) no file is read and every key takes its default. Where a
// wide call is only a stub (Windows 98 and ME), the same file is read through
// the ANSI calls.
void readSettings();

// The same reading and normalising, from the settings file at `path`; a null
// path, or a wide profile reader that is only a stub, reads no file, so every
// key takes its default.
void readSettingsFrom(const wchar_t* path);
