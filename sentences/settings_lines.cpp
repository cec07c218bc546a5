// The settings part of the findings, in the checker's words: what the file
// says beside what the library makes of it.
#include <stdint.h>
#include <windows.h>

#include "platform/glide_types.h"
#include "sentences/line_wrapping.h"
#include "sentences/settings_lines.h"
#include "strings/utf.h"
#include "texts/translated_text.h"
#include "windows_queries/open_errors.h"

namespace {

// "Resolution = 7" or, when the text is not plainly that number,
// "Resolution = "7 px" (read as 7)".
std::string found(const char* key, const KeyReading& reading) {
    // The comparison is on the text itself, so any spelling other than the plain decimal form goes
    // to the longer wording. "7" equals "7" and is shown bare, while "07" or "7 px" read as 7 is
    // quoted beside the number.
    const std::string number = std::to_string(reading.value);
    if (reading.text == number) return std::string(key) + " = " + number;
    return translated(IDS_FIND_KEY_READ_AS, {key, reading.text, number});
}

// "8 (800 x 600)".
std::string size(int32_t code) { return std::to_string(code) + " (" + resolutionText(code) + ")"; }

// A key the file does not give (or that was not read): the default is used.
std::string defaultLine(const char* key, bool read, const std::string& used) {
    // With `read` false nothing is known about what the file says, so the line must not claim that
    // the key is missing from it.
    return translated(read ? IDS_FIND_NOT_SET_USED : IDS_FIND_NOT_READ_USED, {key, used});
}
// For keys whose bare number needs explaining; `meaning` goes in as a third insert, so these two
// texts must have a place for it.
std::string defaultLine(const char* key, bool read, const std::string& used, const std::string& meaning) {
    return translated(read ? IDS_FIND_NOT_SET_USED_MEANS : IDS_FIND_NOT_READ_USED_MEANS, {key, used, meaning});
}

// The accepted codes, as the library's own table answers them, a few a line.
void addAcceptedCodes(std::vector<std::string>& lines) {
    std::string line = translated(IDS_FIND_ACCEPTED_CODES);
    // Walks every code between the two constants, both included, and leaves out those the table
    // answers with null, so the list follows the table without a second copy of it here.
    for (int32_t code = GR_RESOLUTION_320x200; code <= GR_RESOLUTION_400x300; ++code) {
        if (acceptedResolution(code) == nullptr) continue;
        const std::string item = " " + size(code) + ",";
        // The width is tested before the item is added, so a line may fill ConsoleColumns exactly
        // but the item that would pass it starts the next line. A line ended here keeps its
        // trailing comma, which shows that the list goes on.
        if (columnsOf(line) + columnsOf(item) > ConsoleColumns) {
            lines.push_back(line);
            line = "    ";
        }
        line += item;
    }
    // Each item ends in a comma, so the last character is the last item's comma and becomes the
    // closing bracket. The width stays as it was measured.
    line.back() = ')';
    lines.push_back(line);
}

// `read`: whether the file was read; a key it lacks is then "not set".
void addOverride(std::vector<std::string>& lines, const SettingsFindings& settings, bool read) {
    const KeyReading& reading = settings.overrideKey;
    // On or off is taken from the settings in effect, not from the file's number, and only exactly
    // 1 counts as on.
    const bool on = settings.inEffect.overrideEnabled == 1;
    const std::string state = translated(on ? IDS_FIND_OVERRIDE_ON : IDS_FIND_OVERRIDE_OFF);
    if (!reading.set) {
        // The number comes from the default constant and the state from the settings in effect;
        // the line is true only while the two agree for a key that is not set.
        lines.push_back(defaultLine(OverrideKey, read, std::to_string(static_cast<int>(DefaultOverride)), state));
    } else if (reading.value == 1 || reading.value == 0) {
        lines.push_back(translated(IDS_FIND_KEY_MEANS, {found(OverrideKey, reading), state}));
    } else {
        // A number such as 2 gets the line about the one value that counts, without the state; the
        // line added after the branches still tells whether the override is on.
        lines.push_back(translated(IDS_FIND_OVERRIDE_ONLY_ONE, {found(OverrideKey, reading)}));
    }
    lines.push_back(translated(on ? IDS_FIND_OVERRIDE_ON_MEANS : IDS_FIND_OVERRIDE_OFF_MEANS));
}

// Tests the same field as addOverride, so the two keys' lines cannot contradict each other.
void addResolution(std::vector<std::string>& lines, const SettingsFindings& settings, bool read) {
    const KeyReading& reading = settings.resolution;
    if (settings.inEffect.overrideEnabled != 1) {
        // With the override off the file's number has no effect, so it is neither judged nor
        // shown, and no list of accepted codes follows.
        lines.push_back(translated(IDS_FIND_RESOLUTION_NOT_READ, {ResolutionKey}));
        return;
    }
    const std::string inEffect = size(settings.inEffect.resolutionCode);
    if (!reading.set) {
        lines.push_back(defaultLine(ResolutionKey, read, inEffect));
    } else if (acceptedResolution(reading.value) != nullptr) {
        // The insert is the size alone, since found() already shows the code; the other branches
        // need both and use size().
        lines.push_back(translated(IDS_FIND_KEY_MEANS,
                                   {found(ResolutionKey, reading), resolutionText(settings.inEffect.resolutionCode)}));
    } else {
        // Names the rejected number and, beside it, the code used in its place.
        lines.push_back(translated(IDS_FIND_RESOLUTION_NOT_ACCEPTED, {found(ResolutionKey, reading), inEffect}));
        addAcceptedCodes(lines);
    }
}

// Works out the meaning first from the value in effect, then chooses the line by what the file
// says.
void addMirrorFrequency(std::vector<std::string>& lines, const SettingsFindings& settings, bool read) {
    const KeyReading& reading = settings.mirrorFrequency;
    // The library compares its 32-bit count of partial read-backs with it.
    const uint32_t n = static_cast<uint32_t>(settings.inEffect.mirrorFrequency);
    std::string meaning;
    if (n == 1) {
        meaning = translated(IDS_FIND_MIRROR_ALL_PASS);
    } else if (n == 0) {
        // 0 is reached only when the count wraps around, after 2^32.
        meaning = translated(IDS_FIND_MIRROR_NONE_PASS);
    } else {
        // Here n is at least 2, so n - 1 cannot wrap below zero. For n = 4 the inserts are 4 and
        // 3, and the count passed for the wording is 3.
        meaning = translatedCount(IDS_FIND_MIRROR_ONE_IN, n - 1, {std::to_string(n), std::to_string(n - 1)});
    }
    if (!reading.set) {
        const std::string used = std::to_string(static_cast<int>(DefaultMirrorFrequency));
        lines.push_back(defaultLine(MirrorFrequencyKey, read, used, meaning));
    } else if (reading.value < 0) {
        // A negative number is shown with its unsigned 32-bit counterpart: -1 in effect gives n =
        // 4294967295. The meaning worked out above is left out of this line.
        lines.push_back(translated(IDS_FIND_MIRROR_COUNTS_AS, {found(MirrorFrequencyKey, reading), std::to_string(n)}));
    } else {
        lines.push_back(translated(IDS_FIND_KEY_MEANS, {found(MirrorFrequencyKey, reading), meaning}));
    }
    lines.push_back(translated(n == 1 ? IDS_FIND_MIRROR_ALL_MEANS : IDS_FIND_MIRROR_SOME_MEANS));
}

void addFrameRateLimit(std::vector<std::string>& lines, const SettingsFindings& settings, bool read) {
    const KeyReading& reading = settings.frameRateLimit;
    const int32_t limit = settings.inEffect.frameRateLimit;
    // A limit of 0 stands for no limit, so it gets a text of its own instead of "at most 0".
    const std::string meaning = limit == 0
                                    ? translated(IDS_FIND_FRAME_RATE_OFF)
                                    : translatedCount(IDS_FIND_FRAME_RATE_AT_MOST, static_cast<unsigned long>(limit),
                                                      {std::to_string(limit)});
    if (!reading.set) {
        const std::string used = std::to_string(static_cast<int>(DefaultFrameRateLimit));
        lines.push_back(defaultLine(FrameRateLimitKey, read, used, meaning));
    } else if (reading.value != 0 && acceptedFrameRateLimit(reading.value) == 0) {
        // acceptedFrameRateLimit answers 0 for a number it does not take, which is also the value
        // for off. The test for a plain 0 comes first so that a limit switched off on purpose is
        // not reported as a wrong rate; the line gives the lowest and highest rates instead of a
        // meaning.
        lines.push_back(
            translated(IDS_FIND_FRAME_RATE_NOT_A_RATE,
                       {found(FrameRateLimitKey, reading), std::to_string(static_cast<long>(LowestFrameRateLimit)),
                        std::to_string(static_cast<long>(HighestFrameRateLimit))}));
    } else {
        lines.push_back(translated(IDS_FIND_KEY_MEANS, {found(FrameRateLimitKey, reading), meaning}));
    }
}

// 0 and 100 (the game's own gamma) are off, as is any value outside the
// shares the library takes, which is said so.
void addBrightness(std::vector<std::string>& lines, const SettingsFindings& settings, bool read) {
    const KeyReading& reading = settings.brightness;
    const int32_t share = settings.inEffect.brightnessPercent;
    const std::string meaning = share == 0 ? translated(IDS_FIND_BRIGHTNESS_OFF)
                                           : translated(IDS_FIND_BRIGHTNESS_SHARE, {std::to_string(share)});
    if (!reading.set) {
        const std::string used = std::to_string(static_cast<int>(DefaultBrightness));
        lines.push_back(defaultLine(BrightnessKey, read, used, meaning));
    } else if (reading.value != 0 && reading.value != UnchangedBrightness && acceptedBrightness(reading.value) == 0) {
        // 0 and UnchangedBrightness are kept out of this branch because both are valid ways to ask
        // for no change; they reach the last branch and are shown with their meaning.
        lines.push_back(translated(IDS_FIND_BRIGHTNESS_NOT_A_SHARE,
                                   {found(BrightnessKey, reading), std::to_string(static_cast<long>(LowestBrightness)),
                                    std::to_string(static_cast<long>(HighestBrightness))}));
    } else {
        lines.push_back(translated(IDS_FIND_KEY_MEANS, {found(BrightnessKey, reading), meaning}));
    }
}

}  // namespace

// The file's state is told first and settles `read`, which each key's lines then depend on.
FindingsSection settingsSection(const SettingsFindings& settings) {
    FindingsSection section;
    std::vector<std::string>& lines = section.lines;
    if (settings.fromVirtualStore) {
        section.heading = translated(IDS_FIND_SETTINGS_HEADING_VIRTUAL_STORE, {SettingsFileName});
        // The path has a line to itself, as the heading names only the file.
        lines.push_back("  " + settings.path);
    } else {
        section.heading = translated(IDS_FIND_SETTINGS_HEADING, {SettingsFileName});
    }
    // Stays true for a missing file or section as well: it is then certain that no key is given,
    // so the keys are "not set". Only a path that cannot be built or a file that cannot be opened
    // makes it false.
    bool read = true;
    switch (settings.file) {
        case SettingsFileState::Unreadable:
            // A length equal to the longest still fits; only beyond it is the length given as the
            // reason, with both numbers.
            if (settings.folderLength > longestSettingsDirectory()) {
                lines.push_back(translated(IDS_FIND_SETTINGS_PATH_TOO_LONG,
                                           {SettingsFileName, std::to_string(settings.folderLength),
                                            std::to_string(longestSettingsDirectory())}));
            } else {
                lines.push_back(translated(IDS_FIND_SETTINGS_PATH_UNKNOWN, {SettingsFileName}));
            }
            read = false;
            break;
        case SettingsFileState::Missing:
            lines.push_back(translated(IDS_FIND_SETTINGS_NOT_FOUND, {SettingsFileName}));
            break;
        case SettingsFileState::CannotOpen:
            // The causes with a text of their own are tested first; any other error is shown by
            // its number.
            if (isHeldOpenError(settings.openError)) {
                lines.push_back(translated(IDS_FIND_SETTINGS_OPEN_ELSEWHERE, {SettingsFileName}));
            } else if (settings.openError == ERROR_ACCESS_DENIED) {
                lines.push_back(translated(IDS_FIND_SETTINGS_NO_RIGHT, {SettingsFileName}));
            } else {
                lines.push_back(
                    translated(IDS_FIND_SETTINGS_CANNOT_OPEN, {SettingsFileName, std::to_string(settings.openError)}));
            }
            read = false;
            break;
        case SettingsFileState::NoSection:
            lines.push_back(translated(IDS_FIND_SETTINGS_NO_SECTION, {SettingsFileName, SettingsSection}));
            break;
        case SettingsFileState::Found:
            lines.push_back(translated(IDS_FIND_SETTINGS_FOUND, {SettingsFileName}));
            // What the file says about itself: a second heading, a key given
            // twice, a misspelt key.
            for (const std::string& note : settings.fileNotes) lines.push_back("  " + note);
            break;
    }
    // These calls only read the settings and add to `lines`, so their order matters just for the
    // text: the override's state stands before the resolution that depends on it.
    addOverride(lines, settings, read);
    addResolution(lines, settings, read);
    addMirrorFrequency(lines, settings, read);
    addFrameRateLimit(lines, settings, read);
    addBrightness(lines, settings, read);
    return section;
}
