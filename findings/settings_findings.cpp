// What the library would read from "Glide.ini" in the current directory, and
// what it would make of it. The values in effect come from the library's own
// readSettings; the raw lines are only read to show beside them.
#include "findings/settings_findings.h"

#include <windows.h>

#include "findings/text.h"
#include "platform/paths.h"

namespace {

// A null path gives an unset reading without asking Windows; findSettings relies on this for a
// file it cannot read or find.
KeyReading readKey(const wchar_t* path, const wchar_t* key) {
    KeyReading reading = {false, 0, ""};
    if (path == nullptr) return reading;
    // The reader answers the default for a key that is absent or empty, the
    // same as the library sees it: only two different defaults tell.
    const int32_t withZero = static_cast<int32_t>(GetPrivateProfileIntW(SettingsSectionW, key, 0, path));
    const int32_t withOne = static_cast<int32_t>(GetPrivateProfileIntW(SettingsSectionW, key, 1, path));
    // An absent key answers 0 and then 1, so it stays unset. "Resolution=7" answers 7 both times
    // and goes on to have its text fetched.
    if (withZero != withOne) return reading;
    wchar_t text[256] = L"";
    // Up to 255 characters of the value fit before the NUL; a longer one is cut. The text is for
    // display and for readAs, while the number comes from the calls above.
    GetPrivateProfileStringW(SettingsSectionW, key, L"", text, 256, path);
    reading.set = true;
    reading.value = withZero;
    reading.text = utf8(text);
    return reading;
}

// The names arrive as NUL-terminated strings laid end to end, closed by an empty one, so each step
// skips a name and its NUL. With length 0 the loop ends before it looks at the buffer, which is
// not initialized.
bool hasSection(const wchar_t* path) {
    wchar_t names[8192];
    const DWORD length = GetPrivateProfileSectionNamesW(names, 8192, path);
    for (const wchar_t* name = names; name < names + length && *name != L'\0'; name += wcslen(name) + 1) {
        // The comparison ignores case, so a heading in capitals counts too.
        if (lstrcmpiW(name, SettingsSectionW) == 0) return true;
    }
    return false;
}

// Lines under [Glide] that are none of the three keys: a misspelt key is
// silently not read.
std::vector<std::string> unknownKeys(const wchar_t* path) {
    std::vector<std::string> keys;
    wchar_t lines[8192];
    const DWORD length = GetPrivateProfileSectionW(SettingsSectionW, lines, 8192, path);
    // Same layout as in hasSection, but each string is a whole "key=value" line.
    for (const wchar_t* line = lines; line < lines + length && *line != L'\0'; line += wcslen(line) + 1) {
        // The key is what stands before the first '='; a line without one is taken whole.
        // "Resolutoin = 7" gives "Resolutoin " and, once trimmed below, "Resolutoin".
        std::wstring key(line, wcscspn(line, L"="));
        while (!key.empty() && (key.back() == L' ' || key.back() == L'\t')) key.pop_back();
        // A line that starts with '=' leaves no key to name, and one that starts with ';' is a
        // comment.
        if (key.empty() || key[0] == L';') continue;
        if (lstrcmpiW(key.c_str(), OverrideKeyW) == 0 || lstrcmpiW(key.c_str(), ResolutionKeyW) == 0 ||
            lstrcmpiW(key.c_str(), MirrorFrequencyKeyW) == 0 || lstrcmpiW(key.c_str(), FrameRateLimitKeyW) == 0) {
            continue;
        }
        keys.push_back(utf8(key));
    }
    return keys;
}

// "Resolution" or, when the text is not plainly that number,
// "Resolution="7 px" is read as 7; ".
std::string readAs(const char* key, const KeyReading& reading) {
    // The empty answer is also a signal: addNotes tests it to learn whether the value was written
    // plainly. "7" read as 7 gives nothing, while "07" read as 7 gives the phrase.
    if (reading.text == std::to_string(reading.value)) return "";
    return formatted("%s=\"%s\" is read as %ld; ", key, reading.text.c_str(), static_cast<long>(reading.value));
}

void addNotes(SettingsFindings& found) {
    std::vector<std::string>& notes = found.notes;
    const std::string defaults = resolutionText(DefaultResolution);
    switch (found.file) {
        case SettingsFileState::Unreadable:
            // A folderLength of 0, when Windows could not tell the length, falls to the "unknown"
            // branch.
            if (found.folderLength > longestSettingsDirectory()) {
                notes.push_back(formatted("The path of this folder is too long for %s (%lu characters, at most "
                                          "%lu fit): the library uses every default",
                                          SettingsFileName, static_cast<unsigned long>(found.folderLength),
                                          static_cast<unsigned long>(longestSettingsDirectory())));
            } else {
                notes.push_back(formatted("The path of this folder is unknown, so %s is not read: the library "
                                          "uses every default",
                                          SettingsFileName));
            }
            return;
        case SettingsFileState::NoSection:
            notes.push_back(formatted("%s has no [%s] heading: the library uses every default", SettingsFileName,
                                      SettingsSection));
            return;
        case SettingsFileState::Missing:
        case SettingsFileState::Found:
            break;
    }
    for (const std::string& key : found.unknownKeys) {
        notes.push_back(formatted("%s has \"%s\" under [%s], which is not a setting (check its spelling)",
                                  SettingsFileName, key.c_str(), SettingsSection));
    }
    const KeyReading& override = found.overrideKey;
    if (override.set && (override.value != 0 && override.value != 1)) {
        notes.push_back(formatted("%s%s=%ld: only 1 turns it on, so the library takes it as off",
                                  readAs(OverrideKey, override).c_str(), OverrideKey, static_cast<long>(override.value)));
    } else if (override.set && !readAs(OverrideKey, override).empty()) {
        // Here the value is 0 or 1 but the text says more, such as "1 yes" read as 1.
        notes.push_back(readAs(OverrideKey, override) + "the library takes it as " + (override.value == 1 ? "on" : "off"));
    }
    const KeyReading& resolution = found.resolution;
    // The rejection is tested first, so the branch below calls resolutionText only with a code
    // that has a size.
    if (resolution.set && acceptedResolution(resolution.value) == nullptr) {
        notes.push_back(formatted("%s%s=%ld is not accepted; the library uses %s", readAs(ResolutionKey, resolution).c_str(),
                                  ResolutionKey, static_cast<long>(resolution.value), defaults.c_str()));
    } else if (resolution.set && !readAs(ResolutionKey, resolution).empty()) {
        notes.push_back(readAs(ResolutionKey, resolution) + "the library uses " + resolutionText(resolution.value));
    }
    const KeyReading& mirror = found.mirrorFrequency;
    // The cast shows a negative number as the unsigned one it is compared as: -1 becomes
    // 4294967295.
    if (mirror.set && mirror.value < 0) {
        notes.push_back(formatted("%s%s=%ld counts as %lu: practically no partial read-back passes",
                                  readAs(MirrorFrequencyKey, mirror).c_str(), MirrorFrequencyKey,
                                  static_cast<long>(mirror.value), static_cast<unsigned long>(mirror.value)));
    } else if (mirror.set && !readAs(MirrorFrequencyKey, mirror).empty()) {
        notes.push_back(formatted("%sthe library uses %ld", readAs(MirrorFrequencyKey, mirror).c_str(),
                                  static_cast<long>(mirror.value)));
    }
}

}  // namespace

// The library builds paths of up to 260 characters, but Windows' profile
// reader opens none longer than 259 (MAX_PATH with its NUL): either way,
// defaults.
size_t longestSettingsDirectory() { return MAX_PATH - 1 - 1 - (sizeof GLIDE2X_SETTINGS_FILE_NAME - 1); }

// A code that is not accepted gives an empty string, so callers check the code first where the
// text must not be blank.
std::string resolutionText(int32_t code) {
    const ResolutionSize* known = acceptedResolution(code);
    if (known == nullptr) return "";
    return formatted("%ld x %ld", static_cast<long>(known->width), static_cast<long>(known->height));
}

// Decides the file's state, then lets the library read its settings, then reads the raw keys, and
// builds the notes from all of it. The local path stays null for Unreadable and Missing, which
// makes every readKey below answer unset.
SettingsFindings findSettings() {
    SettingsFindings found = {};
    found.file = SettingsFileState::Missing;

    wchar_t pathBuffer[PathBufferLength];
    const wchar_t* path = nullptr;
    // MAX_PATH is 260 and counts the NUL, so a path of 259 characters passes and one of 260 does
    // not. The length is measured only when the path was built.
    if (!currentDirectoryFilePath(pathBuffer, SettingsFileNameW) || wcslen(pathBuffer) >= MAX_PATH) {
        found.file = SettingsFileState::Unreadable;
        // Asked with no buffer, Windows answers the size needed including the NUL: 11 for a path
        // of 10 characters. 0 means failure and is kept as 0, so the subtraction cannot wrap.
        const DWORD size = GetCurrentDirectoryW(0, nullptr);
        found.folderLength = size > 0 ? size - 1 : 0;
    } else {
        const DWORD attributes = GetFileAttributesW(pathBuffer);
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            found.file = SettingsFileState::Missing;
        } else if (!hasSection(pathBuffer)) {
            found.file = SettingsFileState::NoSection;
            path = pathBuffer;
        } else {
            found.file = SettingsFileState::Found;
            path = pathBuffer;
            found.unknownKeys = unknownKeys(path);
        }
    }

    // What the library itself makes of the file.
    readSettings();
    // A copy of the shared wrapperSettings, taken after readSettings has run; taken earlier it
    // would hold the values from before this reading.
    found.inEffect = wrapperSettings;
    found.overrideKey = readKey(path, OverrideKeyW);
    found.resolution = readKey(path, ResolutionKeyW);
    found.mirrorFrequency = readKey(path, MirrorFrequencyKeyW);
    addNotes(found);
    return found;
}
