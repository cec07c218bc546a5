#include "settings_and_log/settings.h"

#include <windows.h>

#include "platform/paths.h"

WrapperSettings wrapperSettings = {0, DefaultResolution, 0, 0, 0, 0, 0};

const char SettingsFileName[] = GLIDE2X_SETTINGS_FILE_NAME;
const char SettingsSection[] = GLIDE2X_SETTINGS_SECTION;
const char OverrideKey[] = GLIDE2X_OVERRIDE_KEY;
const char ResolutionKey[] = GLIDE2X_RESOLUTION_KEY;
const char MirrorFrequencyKey[] = GLIDE2X_MIRROR_FREQUENCY_KEY;
const char FrameRateLimitKey[] = GLIDE2X_FRAME_RATE_LIMIT_KEY;
const char BrightnessKey[] = GLIDE2X_BRIGHTNESS_KEY;
const wchar_t SettingsFileNameW[] = L"" GLIDE2X_SETTINGS_FILE_NAME;
const wchar_t SettingsSectionW[] = L"" GLIDE2X_SETTINGS_SECTION;
const wchar_t OverrideKeyW[] = L"" GLIDE2X_OVERRIDE_KEY;
const wchar_t ResolutionKeyW[] = L"" GLIDE2X_RESOLUTION_KEY;
const wchar_t MirrorFrequencyKeyW[] = L"" GLIDE2X_MIRROR_FREQUENCY_KEY;
const wchar_t FrameRateLimitKeyW[] = L"" GLIDE2X_FRAME_RATE_LIMIT_KEY;
const wchar_t BrightnessKeyW[] = L"" GLIDE2X_BRIGHTNESS_KEY;
const char* const SettingsKeys[SettingsKeyCount] = {OverrideKey, ResolutionKey, MirrorFrequencyKey, FrameRateLimitKey,
                                                    BrightnessKey};
const wchar_t* const SettingsKeysW[SettingsKeyCount] = {OverrideKeyW, ResolutionKeyW, MirrorFrequencyKeyW,
                                                        FrameRateLimitKeyW, BrightnessKeyW};

static const ResolutionSize AcceptedResolutions[] = {
    {3, 512, 384}, {7, 640, 480}, {8, 800, 600}, {9, 960, 720}, {12, 1024, 768}, {13, 1280, 1024}, {14, 1600, 1200},
};

const ResolutionSize* acceptedResolution(int32_t code) {
    for (const ResolutionSize& size : AcceptedResolutions) {
        if (size.code == code) return &size;
    }
    return nullptr;
}

int32_t acceptedFrameRateLimit(int32_t value) {
    return value >= LowestFrameRateLimit && value <= HighestFrameRateLimit ? value : 0;
}

int32_t acceptedBrightness(int32_t value) {
    if (value == UnchangedBrightness) return 0;
    return value >= LowestBrightness && value <= HighestBrightness ? value : 0;
}

namespace {
// Where the keys are read from. Windows 98 and ME have the wide calls only as
// stubs that fail with ERROR_CALL_NOT_IMPLEMENTED (and answer nothing of
// use): where one answers so, the keys are read through the ANSI calls, the
// way the library always read them there, from the same "Glide.ini" of the
// current directory, with the same rules for its path.
struct SettingsFile {
    const wchar_t* widePath;  // read through the wide reader while set
    bool ansiMayStandIn;      // the current directory's file through the ANSI calls, when a wide call is a stub
    bool ansiPathTried;
    char ansiPath[PathBufferLength];  // once tried: the path, or empty when there is none
};
}  // namespace

static bool wideCallIsStub() { return GetLastError() == ERROR_CALL_NOT_IMPLEMENTED; }

static const char* ansiPathOf(SettingsFile& file) {
    if (!file.ansiPathTried) {
        file.ansiPathTried = true;
        if (!currentDirectoryFilePath(file.ansiPath, SettingsFileName)) file.ansiPath[0] = 0;
    }
    return file.ansiPath[0] != 0 ? file.ansiPath : nullptr;
}

static int32_t readIntegerKey(SettingsFile& file, const wchar_t* wideKey, const char* key, int32_t defaultValue) {
    if (file.widePath != nullptr) {
        // A reader that works may leave any error behind, never this one.
        SetLastError(ERROR_SUCCESS);
        const UINT value = GetPrivateProfileIntW(SettingsSectionW, wideKey, defaultValue, file.widePath);
        if (!wideCallIsStub()) return static_cast<int32_t>(value);
        file.widePath = nullptr;  // the keys after this one go the ANSI way at once
    }
    const char* path = file.ansiMayStandIn ? ansiPathOf(file) : nullptr;
    if (path == nullptr) return defaultValue;
    return static_cast<int32_t>(GetPrivateProfileIntA(SettingsSection, key, defaultValue, path));
}

static void readSettingsFile(SettingsFile& file) {
    // From the load-time record on, so that what an earlier read left cannot
    // stand in for a key that is not read now.
    wrapperSettings = WrapperSettings{0, DefaultResolution, 0, 0, 0, 0, 0};
    wrapperSettings.overrideEnabled = readIntegerKey(file, OverrideKeyW, OverrideKey, DefaultOverride) == 1 ? 1 : 0;
    if (wrapperSettings.overrideEnabled == 1) {
        const ResolutionSize* size =
            acceptedResolution(readIntegerKey(file, ResolutionKeyW, ResolutionKey, DefaultResolution));
        if (size == nullptr) size = acceptedResolution(DefaultResolution);
        wrapperSettings.resolutionCode = size->code;
        wrapperSettings.screenWidth = size->width;
        wrapperSettings.screenHeight = size->height;
    }
    wrapperSettings.mirrorFrequency = readIntegerKey(file, MirrorFrequencyKeyW, MirrorFrequencyKey,
                                                     DefaultMirrorFrequency);
    wrapperSettings.frameRateLimit =
        acceptedFrameRateLimit(readIntegerKey(file, FrameRateLimitKeyW, FrameRateLimitKey, DefaultFrameRateLimit));
    wrapperSettings.brightnessPercent =
        acceptedBrightness(readIntegerKey(file, BrightnessKeyW, BrightnessKey, DefaultBrightness));
}

void readSettings() {
    wchar_t widePath[PathBufferLength];
    SettingsFile file = {};
    SetLastError(ERROR_SUCCESS);
    if (currentDirectoryFilePath(widePath, SettingsFileNameW)) file.widePath = widePath;
    // A directory too long for the name reads no file either way; one that the
    // wide call could not give because it is a stub is asked for in ANSI.
    file.ansiMayStandIn = file.widePath != nullptr || wideCallIsStub();
    readSettingsFile(file);
}

void readSettingsFrom(const wchar_t* path) {
    SettingsFile file = {};
    file.widePath = path;
    readSettingsFile(file);
}
