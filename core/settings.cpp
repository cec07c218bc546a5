/*
 * Reads the settings file through the Windows profile calls into one global record,
 * wrapperSettings. readSettings builds the path, then readSettingsFrom resets the record and fills
 * it key by key. A resolution or frame rate limit outside the accepted values is replaced on the
 * way in, while the mirror frequency is stored as read.
 */
#include "core/settings.h"

#include <windows.h>

#include "platform/paths.h"

WrapperSettings wrapperSettings = {0, DefaultResolution, 0, 0, 0, 0};

const char SettingsFileName[] = GLIDE2X_SETTINGS_FILE_NAME;
const char SettingsSection[] = GLIDE2X_SETTINGS_SECTION;
const char OverrideKey[] = GLIDE2X_OVERRIDE_KEY;
const char ResolutionKey[] = GLIDE2X_RESOLUTION_KEY;
const char MirrorFrequencyKey[] = GLIDE2X_MIRROR_FREQUENCY_KEY;
const char FrameRateLimitKey[] = GLIDE2X_FRAME_RATE_LIMIT_KEY;
const wchar_t SettingsFileNameW[] = L"" GLIDE2X_SETTINGS_FILE_NAME;
const wchar_t SettingsSectionW[] = L"" GLIDE2X_SETTINGS_SECTION;
const wchar_t OverrideKeyW[] = L"" GLIDE2X_OVERRIDE_KEY;
const wchar_t ResolutionKeyW[] = L"" GLIDE2X_RESOLUTION_KEY;
const wchar_t MirrorFrequencyKeyW[] = L"" GLIDE2X_MIRROR_FREQUENCY_KEY;
const wchar_t FrameRateLimitKeyW[] = L"" GLIDE2X_FRAME_RATE_LIMIT_KEY;

static const ResolutionSize AcceptedResolutions[] = {
    {3, 512, 384},  {7, 640, 480},    {8, 800, 600},   {9, 960, 720},
    {12, 1024, 768}, {13, 1280, 1024}, {14, 1600, 1200},
};

const ResolutionSize* acceptedResolution(int32_t code) {
    for (const ResolutionSize& size : AcceptedResolutions) {
        if (size.code == code) return &size;
    }
    return nullptr;
}

// Both bounds are themselves accepted; a value outside them becomes 0 rather than the nearest
// bound.
int32_t acceptedFrameRateLimit(int32_t value) {
    return value >= LowestFrameRateLimit && value <= HighestFrameRateLimit ? value : 0;
}

// A null path gives the default without a file being looked at. The profile call returns an
// unsigned value, so the cast brings a negative entry back.
static int32_t readKey(const wchar_t* path, const wchar_t* key, int32_t defaultValue) {
    if (path == nullptr) return defaultValue;
    return static_cast<int32_t>(GetPrivateProfileIntW(SettingsSectionW, key, defaultValue, path));
}

void readSettings() {
    wchar_t pathBuffer[PathBufferLength];
    // When the path cannot be built, null goes on and each key takes its default.
    readSettingsFrom(currentDirectoryFilePath(pathBuffer, SettingsFileNameW) ? pathBuffer : nullptr);
}

void readSettingsFrom(const wchar_t* path) {
    // From the load-time record on, so that what an earlier read left cannot
    // stand in for a key that is not read now.
    wrapperSettings = WrapperSettings{0, DefaultResolution, 0, 0, 0, 0};
    wrapperSettings.overrideEnabled = readKey(path, OverrideKeyW, DefaultOverride) == 1 ? 1 : 0;
    if (wrapperSettings.overrideEnabled == 1) {
        const ResolutionSize* size = acceptedResolution(readKey(path, ResolutionKeyW, DefaultResolution));
        // An unlisted code falls back to the default, so DefaultResolution must stay in
        // AcceptedResolutions: size is dereferenced next without a check. With the override off,
        // width and height stay 0.
        if (size == nullptr) size = acceptedResolution(DefaultResolution);
        wrapperSettings.resolutionCode = size->code;
        wrapperSettings.screenWidth = size->width;
        wrapperSettings.screenHeight = size->height;
    }
    wrapperSettings.mirrorFrequency = readKey(path, MirrorFrequencyKeyW, DefaultMirrorFrequency);
    wrapperSettings.frameRateLimit =
        acceptedFrameRateLimit(readKey(path, FrameRateLimitKeyW, DefaultFrameRateLimit));
}
