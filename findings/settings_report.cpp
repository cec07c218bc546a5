// The settings part of the check: what the library would read from
// "Glide.ini", and what it would make of it. The values in effect come from
// the library's own readSettings; the raw lines are only shown beside them.
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "findings/report.h"
#include "core/settings.h"
#include "platform/glide_types.h"
#include "platform/paths.h"

namespace {

// The longest current directory whose "Glide.ini" is read. The library
// builds paths of up to 260 characters, but Windows' profile reader opens
// none longer than 259 (MAX_PATH with its NUL): either way, defaults.
size_t longestSettingsDirectory() { return MAX_PATH - 1 - 1 - strlen(SettingsFileName); }

struct KeyReading {
    bool set;       // the file gives the key a value
    int32_t value;  // what the profile reader makes of it
    std::string text;
};

KeyReading readKey(const char* path, const char* key) {
    KeyReading reading = {false, 0, ""};
    if (path == nullptr) return reading;
    // The reader answers the default for a key that is absent or empty, the
    // same as the library sees it: only two different defaults tell.
    const int32_t withZero = static_cast<int32_t>(GetPrivateProfileIntA(SettingsSection, key, 0, path));
    const int32_t withOne = static_cast<int32_t>(GetPrivateProfileIntA(SettingsSection, key, 1, path));
    if (withZero != withOne) return reading;
    char text[256] = "";
    GetPrivateProfileStringA(SettingsSection, key, "", text, sizeof text, path);
    reading.set = true;
    reading.value = withZero;
    reading.text = text;
    return reading;
}

// "Resolution = 7" or, when the text is not plainly that number,
// "Resolution = "7 px" (read as 7)".
std::string found(const char* key, const KeyReading& reading) {
    char number[16];
    snprintf(number, sizeof number, "%ld", static_cast<long>(reading.value));
    if (reading.text == number) return std::string(key) + " = " + number;
    return std::string(key) + " = \"" + reading.text + "\" (read as " + number + ")";
}

// "800 x 600" for an accepted code.
std::string dimensions(int32_t code) {
    const ResolutionSize* known = acceptedResolution(code);
    char text[32];
    snprintf(text, sizeof text, "%ld x %ld", static_cast<long>(known->width), static_cast<long>(known->height));
    return text;
}

// "8 (800 x 600)".
std::string size(int32_t code) { return std::to_string(code) + " (" + dimensions(code) + ")"; }

// The accepted codes, as the library's own table answers them, a few a line.
void printAcceptedCodes() {
    std::string line = "    (accepted:";
    for (int32_t code = GR_RESOLUTION_320x200; code <= GR_RESOLUTION_400x300; ++code) {
        if (acceptedResolution(code) == nullptr) continue;
        const std::string item = " " + size(code) + ",";
        if (line.size() + item.size() > 80) {
            printf("%s\n", line.c_str());
            line = "    ";
        }
        line += item;
    }
    line.back() = ')';
    printf("%s\n", line.c_str());
}

void reportOverride(const KeyReading& reading, const char* unread) {
    const bool on = wrapperSettings.overrideEnabled == 1;
    const char* state = on ? "the override is on" : "the override is off";
    if (!reading.set) {
        printf("  %s: %s, %d is used: %s\n", OverrideKey, unread, static_cast<int>(DefaultOverride), state);
    } else if (reading.value == 1 || reading.value == 0) {
        printf("  %s: %s\n", found(OverrideKey, reading).c_str(), state);
    } else {
        printf("  %s: only 1 turns it on, so %s\n", found(OverrideKey, reading).c_str(), state);
    }
    if (on) {
        printf("    (the game's window opens once, at the Resolution below, and closing it clears the screen)\n");
    } else {
        printf("    (the game's own resolution is used, and closing its window really closes it)\n");
    }
}

void reportResolution(const KeyReading& reading, const char* unread) {
    if (wrapperSettings.overrideEnabled != 1) {
        printf("  %s: not read, the override is off\n", ResolutionKey);
        return;
    }
    const std::string inEffect = size(wrapperSettings.resolutionCode);
    if (!reading.set) {
        printf("  %s: %s, %s is used\n", ResolutionKey, unread, inEffect.c_str());
    } else if (acceptedResolution(reading.value) != nullptr) {
        printf("  %s: %s\n", found(ResolutionKey, reading).c_str(),
               dimensions(wrapperSettings.resolutionCode).c_str());
    } else {
        printf("  %s: not an accepted code, %s is used\n", found(ResolutionKey, reading).c_str(), inEffect.c_str());
        printAcceptedCodes();
    }
}

void reportMirrorFrequency(const KeyReading& reading, const char* unread) {
    // The library compares its 32-bit count of partial read-backs with it.
    const uint32_t n = static_cast<uint32_t>(wrapperSettings.mirrorFrequency);
    std::string meaning;
    char text[160];
    if (n == 1) {
        meaning = "every partial read-back passes";
    } else if (n == 0) {
        // 0 is reached only when the count wraps around, after 2^32.
        meaning = "practically none pass (only one partial read-back in 4294967296)";
    } else {
        snprintf(text, sizeof text, "one partial read-back in %lu passes, the other %lu are skipped",
                 static_cast<unsigned long>(n), static_cast<unsigned long>(n - 1));
        meaning = text;
    }
    if (!reading.set) {
        printf("  %s: %s, %d is used: %s\n", MirrorFrequencyKey, unread, static_cast<int>(DefaultMirrorFrequency),
               meaning.c_str());
    } else if (reading.value < 0) {
        printf("  %s: counts as %lu, so practically none pass\n", found(MirrorFrequencyKey, reading).c_str(),
               static_cast<unsigned long>(n));
    } else {
        printf("  %s: %s\n", found(MirrorFrequencyKey, reading).c_str(), meaning.c_str());
    }
    if (n == 1) {
        printf("    (and then the game's read-backs go straight to the runtime)\n");
    } else {
        printf("    (read-backs of the full screen height, or 50 pixels wide or less, always pass)\n");
    }
}

bool hasSection(const char* path) {
    char names[8192];
    const DWORD length = GetPrivateProfileSectionNamesA(names, sizeof names, path);
    for (const char* name = names; name < names + length && *name != '\0'; name += strlen(name) + 1) {
        if (lstrcmpiA(name, SettingsSection) == 0) return true;
    }
    return false;
}

// Lines under [Glide] that are none of the three keys: a misspelt key is
// silently not read.
void reportUnknownKeys(const char* path) {
    char lines[8192];
    const DWORD length = GetPrivateProfileSectionA(SettingsSection, lines, sizeof lines, path);
    for (const char* line = lines; line < lines + length && *line != '\0'; line += strlen(line) + 1) {
        std::string key(line, strcspn(line, "="));
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
        if (key.empty() || key[0] == ';') continue;
        if (lstrcmpiA(key.c_str(), OverrideKey) == 0 || lstrcmpiA(key.c_str(), ResolutionKey) == 0 ||
            lstrcmpiA(key.c_str(), MirrorFrequencyKey) == 0) {
            continue;
        }
        printf("  Glide.ini has \"%s\" under [%s], which is not a setting (check its spelling)\n", key.c_str(),
               SettingsSection);
    }
}

}  // namespace

void reportSettings() {
    printf("Settings, from %s in this folder:\n", SettingsFileName);

    wchar_t widePath[PathBufferLength];
    char pathBuffer[PathBufferLength * 4];
    const char* path = nullptr;
    const char* unread = "not set";
    const bool built = currentDirectoryFilePath(widePath, SettingsFileNameW);
    if (built) WideCharToMultiByte(CP_ACP, 0, widePath, -1, pathBuffer, sizeof pathBuffer, nullptr, nullptr);
    if (!built || wcslen(widePath) >= MAX_PATH) {
        char folder[MAX_PATH * 4] = "";
        const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
        if (length > longestSettingsDirectory()) {
            printf("  %s: not read, the path of this folder is too long (%lu characters, at most %lu fit),\n"
                   "    so every setting takes its default\n",
                   SettingsFileName, static_cast<unsigned long>(length),
                   static_cast<unsigned long>(longestSettingsDirectory()));
        } else {
            printf("  %s: not read, the path of this folder is unknown, so every setting takes its default\n",
                   SettingsFileName);
        }
        unread = "not read";
    } else {
        const DWORD attributes = GetFileAttributesA(pathBuffer);
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            printf("  %s: not found, so every setting takes its default\n", SettingsFileName);
        } else if (!hasSection(pathBuffer)) {
            printf("  %s: found, but it has no [%s] heading, so every setting takes its default\n", SettingsFileName,
                   SettingsSection);
            path = pathBuffer;
        } else {
            printf("  %s: found\n", SettingsFileName);
            path = pathBuffer;
            reportUnknownKeys(path);
        }
    }

    // What the library itself makes of the file.
    readSettings();
    reportOverride(readKey(path, OverrideKey), unread);
    reportResolution(readKey(path, ResolutionKey), unread);
    reportMirrorFrequency(readKey(path, MirrorFrequencyKey), unread);
}
