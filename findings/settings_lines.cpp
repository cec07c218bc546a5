// The settings part of the findings, in the checker's words: what the file
// says beside what the library makes of it.
#include <stdint.h>
#include <windows.h>

#include "findings/sections.h"
#include "findings/text.h"
#include "platform/glide_types.h"

namespace {

// "Resolution = 7" or, when the text is not plainly that number,
// "Resolution = "7 px" (read as 7)".
std::string found(const char* key, const KeyReading& reading) {
    const std::string number = std::to_string(reading.value);
    // The comparison is on the text, not the number: "7" is shown plainly, but "07" read as 7 is
    // shown in quotes with its reading.
    if (reading.text == number) return std::string(key) + " = " + number;
    return std::string(key) + " = \"" + reading.text + "\" (read as " + number + ")";
}

// "8 (800 x 600)".
std::string size(int32_t code) { return std::to_string(code) + " (" + resolutionText(code) + ")"; }

// The accepted codes, as the library's own table answers them, a few a line.
void addAcceptedCodes(std::vector<std::string>& lines) {
    // Builds the list in one running line, which is pushed when the next item would not fit. Every
    // item ends in a comma, and the last of these becomes the closing parenthesis.
    std::string line = "    (accepted:";
    // Walks the whole range between the two constants and skips the codes the table does not
    // answer. A code outside this range would not be listed even if the table accepted it.
    for (int32_t code = GR_RESOLUTION_320x200; code <= GR_RESOLUTION_400x300; ++code) {
        if (acceptedResolution(code) == nullptr) continue;
        const std::string item = " " + size(code) + ",";
        // An item is moved to the next line whole, so a code is never parted from its size. A line
        // that is exactly ConsoleColumns wide still fits.
        if (columnsOf(line) + columnsOf(item) > ConsoleColumns) {
            lines.push_back(line);
            line = "    ";
        }
        line += item;
    }
    // " 8 (800 x 600)," at the end becomes " 8 (800 x 600))": one parenthesis closes the size, the
    // other the list.
    line.back() = ')';
    lines.push_back(line);
}

// The state comes from the value in effect, the wording from what the file says. The unread text,
// "not set" or "not read", appears only when the key has no reading.
void addOverride(std::vector<std::string>& lines, const SettingsFindings& settings, const char* unread) {
    const KeyReading& reading = settings.overrideKey;
    // Only 1 counts as on, the same test addResolution makes; the two must agree, or the lines
    // would contradict each other.
    const bool on = settings.inEffect.overrideEnabled == 1;
    const char* state = on ? "the override is on" : "the override is off";
    if (!reading.set) {
        addLine(lines, "  %s: %s, %d is used: %s", OverrideKey, unread, static_cast<int>(DefaultOverride), state);
    } else if (reading.value == 1 || reading.value == 0) {
        addLine(lines, "  %s: %s", found(OverrideKey, reading).c_str(), state);
    } else {
        // A value such as 2 lands here: it is shown as written, with the reason why it does not
        // turn the override on.
        addLine(lines, "  %s: only 1 turns it on, so %s", found(OverrideKey, reading).c_str(), state);
    }
    if (on) {
        addLine(lines, "    (one window at the Resolution below; closing it only clears the screen)");
    } else {
        addLine(lines, "    (the game's own resolution; closing its window really closes it)");
    }
}

void addResolution(std::vector<std::string>& lines, const SettingsFindings& settings, const char* unread) {
    const KeyReading& reading = settings.resolution;
    // With the override off the Resolution key has no effect, so whatever the file says about it
    // is left out, an unaccepted code included.
    if (settings.inEffect.overrideEnabled != 1) {
        addLine(lines, "  %s: not read, the override is off", ResolutionKey);
        return;
    }
    // The code the library ended up with, which differs from reading.value when the file's code is
    // refused.
    const std::string inEffect = size(settings.inEffect.resolutionCode);
    if (!reading.set) {
        addLine(lines, "  %s: %s, %s is used", ResolutionKey, unread, inEffect.c_str());
    } else if (acceptedResolution(reading.value) != nullptr) {
        addLine(lines, "  %s: %s", found(ResolutionKey, reading).c_str(),
                resolutionText(settings.inEffect.resolutionCode).c_str());
    } else {
        // For a refused code such as 99, the line shows the file's value, then the code and size
        // used instead, and the list of accepted codes follows.
        addLine(lines, "  %s: not an accepted code, %s is used", found(ResolutionKey, reading).c_str(),
                inEffect.c_str());
        addAcceptedCodes(lines);
    }
}

void addMirrorFrequency(std::vector<std::string>& lines, const SettingsFindings& settings, const char* unread) {
    const KeyReading& reading = settings.mirrorFrequency;
    // The library compares its 32-bit count of partial read-backs with it.
    const uint32_t n = static_cast<uint32_t>(settings.inEffect.mirrorFrequency);
    std::string meaning;
    if (n == 1) {
        meaning = "every partial read-back passes";
    } else if (n == 0) {
        // 0 is reached only when the count wraps around, after 2^32.
        meaning = "practically none pass (only one partial read-back in 4294967296)";
    } else {
        // With 4, one in 4 passes and "the other 3 are skipped"; with 2 it is "the other 1 is
        // skipped".
        meaning = formatted("one partial read-back in %lu passes, the other %lu %s skipped",
                            static_cast<unsigned long>(n), static_cast<unsigned long>(n - 1), n == 2 ? "is" : "are");
    }
    if (!reading.set) {
        addLine(lines, "  %s: %s, %d is used: %s", MirrorFrequencyKey, unread,
                static_cast<int>(DefaultMirrorFrequency), meaning.c_str());
    } else if (reading.value < 0) {
        // The sign is tested on the reading, because n is unsigned and cannot be negative. The
        // meaning worked out above is not used here.
        addLine(lines, "  %s: counts as %lu, so practically none pass", found(MirrorFrequencyKey, reading).c_str(),
                static_cast<unsigned long>(n));
    } else {
        addLine(lines, "  %s: %s", found(MirrorFrequencyKey, reading).c_str(), meaning.c_str());
    }
    // Chosen by the value in effect alone, so it also follows a default when the key is not set.
    if (n == 1) {
        addLine(lines, "    (and then the game's read-backs go straight to the runtime)");
    } else {
        addLine(lines, "    (full-height read-backs, and those 50 pixels wide or less, always pass)");
    }
}

void addFrameRateLimit(std::vector<std::string>& lines, const SettingsFindings& settings, const char* unread) {
    const KeyReading& reading = settings.frameRateLimit;
    const int32_t limit = settings.inEffect.frameRateLimit;
    // 0 stands for no limit. Otherwise the plural follows the number: "at most 1 frame a second",
    // "at most 60 frames a second".
    const std::string meaning =
        limit == 0 ? std::string("off, no limit on the frame rate")
                   : formatted("at most %ld frame%s a second", static_cast<long>(limit), limit == 1 ? "" : "s");
    if (!reading.set) {
        addLine(lines, "  %s: %s, %d is used: %s", FrameRateLimitKey, unread, static_cast<int>(DefaultFrameRateLimit),
                meaning.c_str());
    } else if (reading.value != 0 && acceptedFrameRateLimit(reading.value) == 0) {
        // acceptedFrameRateLimit answers 0 for a rate it refuses, which is also the valid setting
        // for "off". A 0 in the file is therefore let through first and reported below as off, not
        // as a bad rate.
        addLine(lines, "  %s: not a rate from %ld to %ld, so it is off", found(FrameRateLimitKey, reading).c_str(),
                static_cast<long>(LowestFrameRateLimit), static_cast<long>(HighestFrameRateLimit));
    } else {
        addLine(lines, "  %s: %s", found(FrameRateLimitKey, reading).c_str(), meaning.c_str());
    }
}

}  // namespace

// Puts together the heading, a line on the file's state and then the four keys. No state returns
// early: even without a readable file the key lines follow, to show the defaults in use. File
// notes are pushed directly, since addLine would take a '%' in them as part of a format.
FindingsSection settingsSection(const SettingsFindings& settings) {
    FindingsSection section;
    std::vector<std::string>& lines = section.lines;
    if (settings.fromVirtualStore) {
        section.heading = formatted("Settings, from the %s in your VirtualStore, which the game reads first:",
                                    SettingsFileName);
        addLine(lines, "  %s", settings.path.c_str());
    } else {
        section.heading = formatted("Settings, from %s in this folder:", SettingsFileName);
    }
    // Stays "not set" where the file is missing, lacks the heading or simply lacks the key. It
    // changes to "not read" where a file may well hold the key but could not be read.
    const char* unread = "not set";
    switch (settings.file) {
        case SettingsFileState::Unreadable:
            // The same test as in addNotes: a length that is unknown, and so 0, gets the second
            // wording.
            if (settings.folderLength > longestSettingsDirectory()) {
                addLine(lines,
                        "  %s: not read, the path of this folder is too long (%lu characters, at most %lu fit), "
                        "so every setting takes its default",
                        SettingsFileName, static_cast<unsigned long>(settings.folderLength),
                        static_cast<unsigned long>(longestSettingsDirectory()));
            } else {
                addLine(lines, "  %s: not read, the path of this folder is unknown, so every setting takes its default",
                        SettingsFileName);
            }
            unread = "not read";
            break;
        case SettingsFileState::Missing:
            addLine(lines, "  %s: not found, so every setting takes its default", SettingsFileName);
            break;
        case SettingsFileState::CannotOpen:
            // Both errors mean that another program holds the file, which passes once it lets go;
            // a missing right to read does not, so it has its own wording.
            if (settings.openError == ERROR_SHARING_VIOLATION || settings.openError == ERROR_LOCK_VIOLATION) {
                addLine(lines, "  %s: found, but another program has it open: while it does, every setting takes "
                        "its default", SettingsFileName);
            } else if (settings.openError == ERROR_ACCESS_DENIED) {
                addLine(lines, "  %s: found, but Windows does not let it be read (no right to read it), so every "
                        "setting takes its default", SettingsFileName);
            } else {
                addLine(lines, "  %s: found, but it cannot be opened (Windows error %lu), so every setting takes "
                        "its default", SettingsFileName, settings.openError);
            }
            unread = "not read";
            break;
        case SettingsFileState::NoSection:
            addLine(lines, "  %s: found, but it has no [%s] heading, so every setting takes its default",
                    SettingsFileName, SettingsSection);
            break;
        case SettingsFileState::Found:
            addLine(lines, "  %s: found", SettingsFileName);
            // What the file says about itself: a second heading, a key given
            // twice, a misspelt key.
            for (const std::string& note : settings.fileNotes) lines.push_back("  " + note);
            break;
    }
    // The override comes first because its line points to "the Resolution below", and because it
    // decides whether the next line reports a resolution at all.
    addOverride(lines, settings, unread);
    addResolution(lines, settings, unread);
    addMirrorFrequency(lines, settings, unread);
    addFrameRateLimit(lines, settings, unread);
    return section;
}
