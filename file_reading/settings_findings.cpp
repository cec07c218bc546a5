// What the library would read from "Glide.ini" in the current directory, and
// what it would make of it. The values in effect come from the library's own
// reader; the raw lines are only read to show beside them.
#include "file_reading/settings_findings.h"

#include <ctype.h>
#include <windows.h>

#include "platform/paths.h"
#include "strings/formatted.h"
#include "strings/utf.h"
#include "texts/translated_text.h"
#include "windows_queries/open_errors.h"

namespace {

KeyReading readKeyAsWritten(const wchar_t* path, const wchar_t* key) {
    KeyReading reading = {false, 0, ""};
    // A null path leaves the reading unset, and an unset reading draws no value note.
    if (path == nullptr) return reading;
    // The reader answers the default for a key that is absent or empty, the
    // same as the library sees it: only two different defaults tell.
    const int32_t withZero = static_cast<int32_t>(GetPrivateProfileIntW(SettingsSectionW, key, 0, path));
    const int32_t withOne = static_cast<int32_t>(GetPrivateProfileIntW(SettingsSectionW, key, 1, path));
    // "Resolution=7" answers 7 both times and counts as set; an absent key answers 0, then 1, and
    // stays unset.
    if (withZero != withOne) return reading;
    wchar_t text[256] = L"";
    // Text beyond 255 characters is cut to fit the buffer. The profile reader also drops a pair of
    // quotation marks around the value, so they do not show in the note.
    GetPrivateProfileStringW(SettingsSectionW, key, L"", text, 256, path);
    reading.set = true;
    reading.value = withZero;
    reading.text = utf8(text);
    return reading;
}

// A list the profile reader answers as NUL-separated strings, read whole:
// it answers the buffer's size less two when the buffer was too small.
template <typename Read>
std::vector<std::wstring> profileList(Read read) {
    std::vector<std::wstring> items;
    std::vector<wchar_t> buffer(4096);
    DWORD length = 0;
    for (;;) {
        length = read(buffer.data(), static_cast<DWORD>(buffer.size()));
        // A cut list in the first buffer answers 4094, and 4094 + 2 is not below 4096, so it is
        // read again into 16384 characters. Growth ends at 2^26 characters, where whatever was
        // read is taken as it is.
        if (length + 2 < buffer.size() || buffer.size() >= (1u << 26)) break;
        buffer.assign(buffer.size() * 4, L'\0');
    }
    // Each item ends in its own NUL, and an empty item ends the list. The check against length
    // comes first, so an answer of 0 gives no items.
    for (const wchar_t* item = buffer.data(); item < buffer.data() + length && *item != L'\0';
         item += wcslen(item) + 1) {
        items.push_back(item);
    }
    return items;
}

std::vector<std::wstring> sectionNames(const wchar_t* path) {
    return profileList(
        [path](wchar_t* buffer, DWORD size) { return GetPrivateProfileSectionNamesW(buffer, size, path); });
}

std::vector<std::wstring> sectionLines(const wchar_t* path) {
    return profileList([path](wchar_t* buffer, DWORD size) {
        return GetPrivateProfileSectionW(SettingsSectionW, buffer, size, path);
    });
}

// Lines under [Glide] that are none of the keys, and keys given more than
// once there: a misspelt key is silently not read, and of a key given twice
// the reader takes the first.
void readKeyNames(const wchar_t* path, SettingsFindings& found) {
    std::vector<std::wstring> seen;
    for (const std::wstring& line : sectionLines(path)) {
        // A line without an equals sign is kept whole, since find then answers npos, and so is
        // judged as a key name too.
        std::wstring key = line.substr(0, line.find(L'='));
        while (!key.empty() && (key.back() == L' ' || key.back() == L'\t')) key.pop_back();
        // Skips comment lines, and lines that begin with the equals sign and so have no key.
        if (key.empty() || key[0] == L';') continue;
        bool known = false;
        // Compared without regard to case, so "resolution" is not reported as misspelt.
        for (const wchar_t* setting : SettingsKeysW) known = known || lstrcmpiW(key.c_str(), setting) == 0;
        if (!known) {
            // Unknown keys are not checked for repeats: the same misspelling on two lines is
            // listed twice.
            found.unknownKeys.push_back(utf8(key));
            continue;
        }
        bool again = false;
        for (const std::wstring& earlier : seen) again = again || lstrcmpiW(key.c_str(), earlier.c_str()) == 0;
        if (!again) {
            seen.push_back(key);
            continue;
        }
        // Keeps a key to one entry however often it returns. Of three "Resolution" lines the first
        // goes into seen, the second into repeatedKeys, and the third is found listed here.
        bool listed = false;
        for (const std::string& repeated : found.repeatedKeys) {
            listed = listed || lstrcmpiW(utf16(repeated).c_str(), key.c_str()) == 0;
        }
        if (!listed) found.repeatedKeys.push_back(utf8(key));
    }
}

// A note on a key, after "Resolution="7 px" is read as 7; " when the text
// is not plainly that number.
std::string readAs(const char* key, const KeyReading& reading, const std::string& note) {
    // The number is compared as text, so "07" differs from "7" and gets the longer wording
    // although both have the same value.
    const std::string number = std::to_string(reading.value);
    if (reading.text == number) return note;
    return translated(IDS_FIND_NOTE_READ_AS, {key, reading.text, number, note});
}

bool readAsSomethingElse(const KeyReading& reading) { return reading.text != std::to_string(reading.value); }

// The key's own spelling of a repeated key, for the note.
const char* settingName(const std::string& key) {
    // On a match the answer is the table's own string; otherwise it points into the caller's key
    // and lasts no longer than that string does.
    for (const char* name : SettingsKeys) {
        if (lstrcmpiA(key.c_str(), name) == 0) return name;
    }
    return key.c_str();
}

// Takes a key in whatever case the file has it. Null means a name that is none of these five, for
// which addFileNotes shows an empty text.
const KeyReading* readingOf(const SettingsFindings& found, const std::string& key) {
    const char* name = settingName(key);
    if (name == OverrideKey) return &found.overrideKey;
    if (name == ResolutionKey) return &found.resolution;
    if (name == MirrorFrequencyKey) return &found.mirrorFrequency;
    if (name == FrameRateLimitKey) return &found.frameRateLimit;
    if (name == BrightnessKey) return &found.brightness;
    return nullptr;
}

// Needs the section and key names gathered by readKeyNames as well as the readings themselves,
// since the note on a repeated key quotes the text in effect.
void addFileNotes(SettingsFindings& found) {
    std::vector<std::string>& notes = found.fileNotes;
    if (found.repeatedSection) {
        notes.push_back(translated(IDS_FIND_NOTE_SECOND_SECTION, {SettingsFileName, SettingsSection}));
    }
    for (const std::string& key : found.repeatedKeys) {
        const KeyReading* reading = readingOf(found, key);
        notes.push_back(translated(IDS_FIND_NOTE_REPEATED_KEY, {SettingsFileName, settingName(key), SettingsSection,
                                                                reading != nullptr ? reading->text : ""}));
    }
    for (const std::string& key : found.unknownKeys) {
        notes.push_back(translated(IDS_FIND_NOTE_UNKNOWN_KEY, {SettingsFileName, key, SettingsSection}));
    }
}

// Gives each key at most one note: that its value is refused or counts as something else, or,
// failing that, how a text that is not plainly its number was taken. A key that is not set gets
// none.
void addValueNotes(SettingsFindings& found) {
    std::vector<std::string>& notes = found.notes;
    const std::string defaults = resolutionText(DefaultResolution);
    const KeyReading& override = found.overrideKey;
    const std::string overrideValue = std::to_string(override.value);
    // "Override=2" gets this note; "Override=1 x" is read as 1 and goes to the branch below, which
    // says it is taken as on.
    if (override.set && (override.value != 0 && override.value != 1)) {
        notes.push_back(
            readAs(OverrideKey, override, translated(IDS_FIND_NOTE_OVERRIDE_ONLY_ONE, {OverrideKey, overrideValue})));
    } else if (override.set && readAsSomethingElse(override)) {
        notes.push_back(
            readAs(OverrideKey, override,
                   translated(override.value == 1 ? IDS_FIND_NOTE_TAKEN_AS_ON : IDS_FIND_NOTE_TAKEN_AS_OFF)));
    }
    const KeyReading& resolution = found.resolution;
    // The code must be refused here first: resolutionText in the branch below would give an empty
    // text for one that is not accepted.
    if (resolution.set && acceptedResolution(resolution.value) == nullptr) {
        notes.push_back(readAs(ResolutionKey, resolution,
                               translated(IDS_FIND_NOTE_RESOLUTION_NOT_ACCEPTED,
                                          {ResolutionKey, std::to_string(resolution.value), defaults})));
    } else if (resolution.set && readAsSomethingElse(resolution)) {
        notes.push_back(readAs(ResolutionKey, resolution,
                               translated(IDS_FIND_NOTE_LIBRARY_USES, {resolutionText(resolution.value)})));
    }
    const KeyReading& mirror = found.mirrorFrequency;
    if (mirror.set && mirror.value < 0) {
        // Shows the value as the unsigned number it turns into: unsigned long has 32 bits on
        // Windows, so -1 is shown as 4294967295.
        notes.push_back(readAs(MirrorFrequencyKey, mirror,
                               translated(IDS_FIND_NOTE_MIRROR_COUNTS_AS,
                                          {MirrorFrequencyKey, std::to_string(mirror.value),
                                           std::to_string(static_cast<unsigned long>(mirror.value))})));
    } else if (mirror.set && readAsSomethingElse(mirror)) {
        notes.push_back(
            readAs(MirrorFrequencyKey, mirror, translated(IDS_FIND_NOTE_LIBRARY_USES, {std::to_string(mirror.value)})));
    }
    const KeyReading& limit = found.frameRateLimit;
    // acceptedFrameRateLimit answers 0 for a rate it refuses, so a plain 0, which means off, has
    // to be told apart beforehand.
    if (limit.set && limit.value != 0 && acceptedFrameRateLimit(limit.value) == 0) {
        notes.push_back(
            readAs(FrameRateLimitKey, limit,
                   translated(IDS_FIND_NOTE_NOT_A_RATE, {FrameRateLimitKey, std::to_string(limit.value),
                                                         std::to_string(static_cast<long>(LowestFrameRateLimit)),
                                                         std::to_string(static_cast<long>(HighestFrameRateLimit))})));
    } else if (limit.set && readAsSomethingElse(limit)) {
        notes.push_back(readAs(FrameRateLimitKey, limit,
                               limit.value == 0
                                   ? translated(IDS_FIND_NOTE_TAKEN_AS_OFF)
                                   : translatedCount(IDS_FIND_NOTE_AT_MOST, static_cast<unsigned long>(limit.value),
                                                     {std::to_string(limit.value)})));
    }
    // 100 is the game's own gamma: off, as 0 is, and no note.
    const KeyReading& brightness = found.brightness;
    // Worked out even when the key is not set; the value is then 0, and both branches below test
    // set before they use the share.
    const int32_t share = acceptedBrightness(brightness.value);
    if (brightness.set && share == 0 && brightness.value != 0 && brightness.value != UnchangedBrightness) {
        notes.push_back(
            readAs(BrightnessKey, brightness,
                   translated(IDS_FIND_NOTE_NOT_A_SHARE, {BrightnessKey, std::to_string(brightness.value),
                                                          std::to_string(static_cast<long>(LowestBrightness)),
                                                          std::to_string(static_cast<long>(HighestBrightness))})));
    } else if (brightness.set && readAsSomethingElse(brightness)) {
        // A share of 0 gets this far only for a value of 0 or UnchangedBrightness, so it can be
        // called off here; "100%" is such a case.
        notes.push_back(readAs(BrightnessKey, brightness,
                               share == 0 ? translated(IDS_FIND_NOTE_TAKEN_AS_OFF)
                                          : translated(IDS_FIND_NOTE_SHARE, {std::to_string(share)})));
    }
}

// Only a file that was found goes on to the notes on its keys. The other states return early with
// a single note, or with none when the file is missing, as no keys were read for them.
void addNotes(SettingsFindings& found) {
    std::vector<std::string>& notes = found.notes;
    switch (found.file) {
        case SettingsFileState::Unreadable:
            // Unreadable has two causes, told apart by the folder's length. With "Glide.ini" the
            // limit is 260 - 1 - 1 - 9 = 249, so a folder of 250 characters gets the first note; a
            // length of 0, when Windows would not tell it, gets the second.
            if (found.folderLength > longestSettingsDirectory()) {
                notes.push_back(
                    translated(IDS_FIND_NOTE_PATH_TOO_LONG, {SettingsFileName, std::to_string(found.folderLength),
                                                             std::to_string(longestSettingsDirectory())}));
            } else {
                notes.push_back(translated(IDS_FIND_NOTE_PATH_UNKNOWN, {SettingsFileName}));
            }
            return;
        case SettingsFileState::CannotOpen:
            if (isHeldOpenError(found.openError)) {
                notes.push_back(translated(IDS_FIND_NOTE_OPEN_ELSEWHERE, {SettingsFileName}));
            } else if (found.openError == ERROR_ACCESS_DENIED) {
                notes.push_back(translated(IDS_FIND_NOTE_NO_RIGHT, {SettingsFileName}));
            } else {
                notes.push_back(
                    translated(IDS_FIND_NOTE_CANNOT_OPEN, {SettingsFileName, std::to_string(found.openError)}));
            }
            return;
        case SettingsFileState::NoSection:
            notes.push_back(translated(IDS_FIND_NOTE_NO_SECTION, {SettingsFileName, SettingsSection}));
            return;
        case SettingsFileState::Missing:
            return;
        case SettingsFileState::Found:
            break;
    }
    addFileNotes(found);
    // The file's notes end up in both lists: alone in fileNotes, and ahead of the value notes in
    // notes.
    notes.insert(notes.end(), found.fileNotes.begin(), found.fileNotes.end());
    addValueNotes(found);
}

// Opens the file as the profile reader does, to tell a file that cannot be
// read from one without the heading: the reader answers both alike.
unsigned long openErrorOf(const wchar_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(file);
    return 0;
}

}  // namespace

// The library builds paths of up to 260 characters, but Windows' profile
// reader opens none longer than 259 (MAX_PATH with its NUL): either way,
// defaults.
size_t longestSettingsDirectory() { return MAX_PATH - 1 - 1 - (sizeof GLIDE2X_SETTINGS_FILE_NAME - 1); }

// An unaccepted code gives an empty text, so callers check the code first or pass the default.
std::string resolutionText(int32_t code) {
    const ResolutionSize* known = acceptedResolution(code);
    if (known == nullptr) return "";
    return formatted("%ld x %ld", static_cast<long>(known->width), static_cast<long>(known->height));
}

SettingsFindings findSettings() { return findSettings(findGameFileAccess()); }

// Works in three steps: it settles which file is meant and what state it is in, lets the library's
// reader load its settings, then reads the keys' raw text and writes the notes. The middle step
// goes through the global wrapperSettings, so a call also refreshes that.
SettingsFindings findSettings(const GameFileAccess& access) {
    SettingsFindings found = {};
    found.file = SettingsFileState::Missing;

    // The library's own path rule decides whether any file is read; where
    // Windows virtualizes the folder, the game's read of that path finds the
    // VirtualStore's copy first.
    wchar_t pathBuffer[PathBufferLength];
    std::wstring file;
    if (!currentDirectoryFilePath(pathBuffer, SettingsFileNameW) || wcslen(pathBuffer) >= MAX_PATH) {
        found.file = SettingsFileState::Unreadable;
        // Asked with no buffer, Windows answers the size including the closing NUL, hence the one
        // taken off. A failed call answers 0 and stays 0.
        const DWORD size = GetCurrentDirectoryW(0, nullptr);
        found.folderLength = size > 0 ? size - 1 : 0;
    } else {
        file = access.settingsFromVirtualStore ? access.settingsPath : std::wstring(pathBuffer);
        found.fromVirtualStore = access.settingsFromVirtualStore;
        found.path = utf8(file);
        const DWORD attributes = GetFileAttributesW(file.c_str());
        // A folder that bears the settings file's name counts as a missing file.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            found.file = SettingsFileState::Missing;
        } else if ((found.openError = openErrorOf(file.c_str())) != 0) {
            found.file = SettingsFileState::CannotOpen;
        } else {
            size_t headings = 0;
            for (const std::wstring& name : sectionNames(file.c_str())) {
                // Two such headings, in whatever case, give a count of 2: the file is still Found,
                // but repeatedSection is set.
                if (lstrcmpiW(name.c_str(), SettingsSectionW) == 0) ++headings;
            }
            found.file = headings == 0 ? SettingsFileState::NoSection : SettingsFileState::Found;
            found.repeatedSection = headings > 1;
            if (headings > 0) readKeyNames(file.c_str(), found);
        }
    }

    // What the library itself makes of the file.
    if (found.fromVirtualStore) {
        readSettingsFrom(file.c_str());
    } else {
        // Runs in the Unreadable and Missing states too, so that the settings in effect are there
        // to report even without a file.
        readSettings();
    }
    // Must follow the read above, which is what fills wrapperSettings.
    found.inEffect = wrapperSettings;
    // Any state but Found passes null, which leaves all five readings unset.
    const wchar_t* keysFrom = found.file == SettingsFileState::Found ? file.c_str() : nullptr;
    found.overrideKey = readKeyAsWritten(keysFrom, OverrideKeyW);
    found.resolution = readKeyAsWritten(keysFrom, ResolutionKeyW);
    found.mirrorFrequency = readKeyAsWritten(keysFrom, MirrorFrequencyKeyW);
    found.frameRateLimit = readKeyAsWritten(keysFrom, FrameRateLimitKeyW);
    found.brightness = readKeyAsWritten(keysFrom, BrightnessKeyW);
    // Comes last because the notes draw on the file's state, the key names and all five readings.
    addNotes(found);
    return found;
}
