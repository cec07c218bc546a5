#include "core/settings.h"

#include <windows.h>

#include "platform/paths.h"

WrapperSettings wrapperSettings = {0, 12, 0, 0, 0};

const char SettingsFileName[] = "Glide.ini";
const char SettingsSection[] = "Glide";
const char OverrideKey[] = "Varn Override";
const char ResolutionKey[] = "Resolution";
const char MirrorFrequencyKey[] = "Mirror Frequency";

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

static int32_t readKey(const char* path, const char* key, int32_t defaultValue) {
    if (path == nullptr) return defaultValue;
    return static_cast<int32_t>(GetPrivateProfileIntA(SettingsSection, key, defaultValue, path));
}

void readSettings() {
    char pathBuffer[PathBufferLength];
    const char* path = currentDirectoryFilePath(pathBuffer, SettingsFileName) ? pathBuffer : nullptr;

    wrapperSettings.overrideEnabled = readKey(path, OverrideKey, DefaultOverride) == 1 ? 1 : 0;
    if (wrapperSettings.overrideEnabled == 1) {
        const ResolutionSize* size = acceptedResolution(readKey(path, ResolutionKey, DefaultResolution));
        if (size == nullptr) size = acceptedResolution(DefaultResolution);
        wrapperSettings.resolutionCode = size->code;
        wrapperSettings.screenWidth = size->width;
        wrapperSettings.screenHeight = size->height;
    }
    wrapperSettings.mirrorFrequency = readKey(path, MirrorFrequencyKey, DefaultMirrorFrequency);
}
