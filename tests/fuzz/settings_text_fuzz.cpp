// The Glide.ini editor, fuzzed natively (clang, libFuzzer) against a model
// of the profile reader: every file the editor writes must read, with the
// model, as the settings chosen, and every other key of the file must read
// as before. Run by tools/fuzz-settings-text, not by the test suite.
//
// The model follows Wine's reader as it reads a file: a line ends at a run
// of CR and LF; tab, LF, VT, FF, CR, Ctrl-Z and space are trimmed around a
// line, a section name, a key name and a value; "[" starts a heading that
// ends at the line's last "]" (without one, the line is a key line); a key
// is what stands before the first "=", a line without "=" a key without a
// value; names are matched without regard to the case of ASCII letters;
// only the first section of a name is looked in, and of a key only its
// first line there. A value in quotes loses them, the int reader reads 29
// characters of it at most, skips what is a space or below, takes a sign,
// a 0b, 0o or 0x prefix and the digits of that base, and answers the
// default for an empty value.
//
// Input: 8 bytes choose the settings, the rest is the file. Files with a
// NUL unit are left out: the editor leaves those to the save's read-back.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "settings_and_log/settings.h"
#include "setup/settings_text.h"

// The editor's names, from the one place that spells them.
const char SettingsSection[] = GLIDE2X_SETTINGS_SECTION;
const char OverrideKey[] = GLIDE2X_OVERRIDE_KEY;
const char ResolutionKey[] = GLIDE2X_RESOLUTION_KEY;
const char MirrorFrequencyKey[] = GLIDE2X_MIRROR_FREQUENCY_KEY;
const char FrameRateLimitKey[] = GLIDE2X_FRAME_RATE_LIMIT_KEY;
const char BrightnessKey[] = GLIDE2X_BRIGHTNESS_KEY;
const char* const SettingsKeys[SettingsKeyCount] = {OverrideKey, ResolutionKey, MirrorFrequencyKey, FrameRateLimitKey,
                                                    BrightnessKey};

namespace {

typedef std::u16string Units;

enum Encoding { Ansi, Utf8, Utf16Le, Utf16Be, Undecodable };

// The units the reader reads, and how it found them. A byte stands for one
// unit, as in a single-byte code page; in UTF-8 a sequence outside ASCII
// is one unit or several, but never one the reader treats specially.
Encoding decode(const std::string& bytes, Units* units) {
    units->clear();
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        for (size_t i = 3; i < bytes.size(); ++i) units->push_back(static_cast<unsigned char>(bytes[i]));
        return Utf8;
    }
    const bool le = bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0;
    const bool be = bytes.size() >= 2 && bytes.compare(0, 2, "\xFE\xFF") == 0;
    if (le || be) {
        if (bytes.size() % 2 != 0) return Undecodable;  // the reader reads past the end: nothing to hold it to
        for (size_t i = 2; i < bytes.size(); i += 2) {
            const unsigned a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
            units->push_back(static_cast<char16_t>(le ? a | (b << 8) : (a << 8) | b));
        }
        return le ? Utf16Le : Utf16Be;
    }
    for (char c : bytes) units->push_back(static_cast<unsigned char>(c));
    return Ansi;
}

bool isSpace(char16_t c) { return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == 0x20; }
char16_t folded(char16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 32) : c; }

bool sameName(const Units& a, const Units& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (folded(a[i]) != folded(b[i])) return false;
    }
    return true;
}

Units unitsOf(const char* ascii) { return Units(ascii, ascii + strlen(ascii)); }

struct Key {
    Units name;
    bool hasValue;
    Units value;
};
struct Section {
    Units name;
    std::vector<Key> keys;
};

void trim(const Units& text, size_t* start, size_t* end) {
    while (*start < *end && isSpace(text[*start])) ++*start;
    while (*end > *start && isSpace(text[*end - 1])) --*end;
}

// The sections and keys as the reader loads them, in the file's order.
std::vector<Section> load(const Units& text) {
    std::vector<Section> sections(1);
    bool previousKeyUnnamed = false, anyKey = false;
    size_t next = 0;
    while (next < text.size()) {
        size_t start = next;
        while (next < text.size() && text[next] != '\r' && text[next] != '\n') ++next;
        while (next < text.size() && (text[next] == '\r' || text[next] == '\n')) ++next;
        size_t end = next;
        trim(text, &start, &end);
        if (start >= end) continue;
        if (text[start] == '[') {
            size_t length = end - start;
            while (length > 0 && text[start + length - 1] != ']') --length;
            if (length > 0) {
                size_t nameStart = start + 1, nameEnd = start + length - 1;
                trim(text, &nameStart, &nameEnd);
                sections.push_back(Section{text.substr(nameStart, nameEnd - nameStart), {}});
                anyKey = false;
                previousKeyUnnamed = false;
                continue;
            }
        }
        Key key = {Units(), false, Units()};
        size_t equals = start;
        while (equals < end && text[equals] != '=') ++equals;
        if (equals < end) {
            size_t nameEnd = equals;
            while (nameEnd > start && isSpace(text[nameEnd - 1])) --nameEnd;
            key.name = text.substr(start, nameEnd - start);
            size_t valueStart = equals + 1;
            while (valueStart < end && isSpace(text[valueStart])) ++valueStart;
            key.hasValue = true;
            key.value = text.substr(valueStart, end - valueStart);
        } else {
            key.name = text.substr(start, end - start);
        }
        // Of unnamed keys in a row, the reader keeps only the first.
        if (!key.name.empty() || !anyKey || !previousKeyUnnamed) {
            sections.back().keys.push_back(key);
            anyKey = true;
            previousKeyUnnamed = key.name.empty();
        }
    }
    return sections;
}

const Key* find(const std::vector<Section>& sections, const Units& section, const Units& key) {
    for (const Section& candidate : sections) {
        if (!sameName(candidate.name, section)) continue;
        for (const Key& entry : candidate.keys) {
            if (sameName(entry.name, key)) return &entry;
        }
        return nullptr;
    }
    return nullptr;
}

// GetPrivateProfileString with an empty default and a buffer of `size`.
Units readString(const std::vector<Section>& sections, const Units& section, const Units& key, size_t size) {
    const Key* found = find(sections, section, key);
    if (found == nullptr || !found->hasValue) return Units();
    Units value = found->value;
    bool quoted = false;
    if (value.size() > 1 && (value[0] == '\'' || value[0] == '"') && value.back() == value[0]) {
        quoted = true;
        value.erase(0, 1);
    }
    const size_t fullLength = value.size();
    if (value.size() > size - 1) value.resize(size - 1);
    if (quoted && size >= fullLength && !value.empty()) value.pop_back();
    return value;
}

int32_t readInt(const std::vector<Section>& sections, const char* key, int32_t fallback) {
    const Units text = readString(sections, unitsOf(SettingsSection), unitsOf(key), 30);
    if (text.empty()) return fallback;
    size_t i = 0;
    while (i < text.size() && text[i] <= ' ') ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
    uint32_t base = 10;
    if (i + 1 < text.size() && text[i] == '0') {
        if (text[i + 1] == 'b') base = 2, i += 2;
        else if (text[i + 1] == 'o') base = 8, i += 2;
        else if (text[i + 1] == 'x') base = 16, i += 2;
    }
    uint32_t total = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        const uint32_t digit = c >= '0' && c <= '9'   ? c - '0'
                               : c >= 'A' && c <= 'Z' ? c - 'A' + 10
                               : c >= 'a' && c <= 'z' ? c - 'a' + 10
                                                      : 99;
        if (digit >= base) break;
        total = total * base + digit;
    }
    return static_cast<int32_t>(minus ? 0u - total : total);
}

bool accepted(int32_t code) {
    return code == 3 || code == 7 || code == 8 || code == 9 || code == 12 || code == 13 || code == 14;
}

// What the library stores, and what the window shows for a file.
ChosenSettings libraryReading(const std::vector<Section>& sections) {
    ChosenSettings read;
    read.overrideOn = readInt(sections, OverrideKey, 1) == 1;
    const int32_t resolution = readInt(sections, ResolutionKey, 12);
    read.resolutionCode = read.overrideOn && accepted(resolution) ? resolution : 12;
    read.mirrorFrequency = static_cast<uint32_t>(readInt(sections, MirrorFrequencyKey, 1));
    const int32_t limit = readInt(sections, FrameRateLimitKey, 0);
    read.frameRateLimit = limit >= 1 && limit <= 1000 ? limit : 0;
    const int32_t brightness = readInt(sections, BrightnessKey, 0);
    read.brightnessPercent = brightness >= 50 && brightness <= 300 && brightness != 100 ? brightness : 0;
    return read;
}

ChosenSettings windowShows(const std::vector<Section>& sections) {
    ChosenSettings shown = libraryReading(sections);
    if (!shown.overrideOn) {
        // The window keeps the file's resolution when the reader gives it a
        // value (two defaults answer alike) that the library would take.
        const int32_t withZero = readInt(sections, ResolutionKey, 0), withOne = readInt(sections, ResolutionKey, 1);
        shown.resolutionCode = withZero == withOne && accepted(withZero) ? withZero : 12;
    }
    return shown;
}

bool present(const std::vector<Section>& sections, const char* key) {
    return find(sections, unitsOf(SettingsSection), unitsOf(key)) != nullptr;
}

[[noreturn]] void fail(const char* what, const std::string& before, const std::string& after) {
    fprintf(stderr, "settings text: %s\nbefore (%zu bytes):\n", what, before.size());
    for (unsigned char c : before) fprintf(stderr, c >= 0x20 && c < 0x7F && c != '\\' ? "%c" : "\\x%02X", c);
    fprintf(stderr, "\nafter (%zu bytes):\n", after.size());
    for (unsigned char c : after) fprintf(stderr, c >= 0x20 && c < 0x7F && c != '\\' ? "%c" : "\\x%02X", c);
    fprintf(stderr, "\n");
    abort();
}

const int32_t Resolutions[] = {3, 7, 8, 9, 12, 13, 14};
// Off and shares the window offers or takes typed.
const int32_t Brightnesses[] = {0, 50, 170, 300};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8 || size > 8 + 4096) return 0;
    const std::string before(reinterpret_cast<const char*>(data) + 8, size - 8);
    Units units;
    const Encoding encoding = decode(before, &units);
    if (encoding == Undecodable || units.find(char16_t(0)) != Units::npos) return 0;
    const std::vector<Section> original = load(units);

    // Byte 0: which keys change (one bit each) and whether the window saves
    // over the file (every key written); bytes 1 to 7 the new values, the
    // brightness from byte 0's top bits.
    ChosenSettings chosen = windowShows(original);
    const ChosenSettings shown = chosen;
    const bool saveOver = (data[0] & 0x10) != 0;
    if (data[0] & 0x01) chosen.overrideOn = !chosen.overrideOn;
    if (data[0] & 0x02) chosen.resolutionCode = Resolutions[data[1] % 7];
    if (data[0] & 0x04) {
        chosen.mirrorFrequency = data[2] | (data[3] << 8) | (static_cast<uint32_t>(data[4]) << 16) |
                                 (static_cast<uint32_t>(data[5]) << 24);
    }
    if (data[0] & 0x08) chosen.frameRateLimit = ((data[6] | (data[7] << 8)) % 1001);
    if (data[0] & 0x20) chosen.brightnessPercent = Brightnesses[data[0] >> 6];

    const std::string after = editedSettingsFile(before, chosen, saveOver ? nullptr : &shown);
    Units edited;
    if (decode(after, &edited) != encoding) fail("the encoding changed", before, after);
    if (edited.find(char16_t(0)) != Units::npos) fail("a NUL was written", before, after);
    const std::vector<Section> result = load(edited);

    // The library reads the settings chosen, and the reader the resolution
    // wherever it was written (the library skips it while the override is off).
    const ChosenSettings read = libraryReading(result);
    if (read.overrideOn != chosen.overrideOn) fail("Varn Override reads otherwise", before, after);
    if (chosen.overrideOn && read.resolutionCode != chosen.resolutionCode)
        fail("Resolution reads otherwise", before, after);
    if (read.mirrorFrequency != chosen.mirrorFrequency) fail("Mirror Frequency reads otherwise", before, after);
    if (read.frameRateLimit != chosen.frameRateLimit) fail("Frame Rate Limit reads otherwise", before, after);
    if (read.brightnessPercent != chosen.brightnessPercent) fail("Brightness reads otherwise", before, after);
    if ((saveOver || chosen.resolutionCode != shown.resolutionCode) &&
        readInt(result, ResolutionKey, -1) != chosen.resolutionCode) {
        fail("the Resolution written reads otherwise", before, after);
    }

    // Every other key reads as before, in every section.
    for (const std::vector<Section>* from : {&original, &result}) {
        for (const Section& section : *from) {
            for (const Key& key : section.keys) {
                bool ours = false;
                for (const char* name : SettingsKeys) ours = ours || sameName(key.name, unitsOf(name));
                if (ours && sameName(section.name, unitsOf(SettingsSection))) continue;
                if (readString(original, section.name, key.name, 1u << 20) !=
                    readString(result, section.name, key.name, 1u << 20)) {
                    fail("another key reads otherwise", before, after);
                }
            }
        }
    }

    // Nothing to write leaves every byte as it was.
    const bool limitNeeded = chosen.frameRateLimit != 0 && !present(original, FrameRateLimitKey);
    const bool brightnessNeeded = chosen.brightnessPercent != 0 && !present(original, BrightnessKey);
    if (!saveOver && chosen == shown && present(original, OverrideKey) && present(original, ResolutionKey) &&
        present(original, MirrorFrequencyKey) && !limitNeeded && !brightnessNeeded && after != before) {
        fail("a file with nothing to change was changed", before, after);
    }
    // Added lines end as the file's lines do: no kind of line ending that
    // the file does not have appears.
    const bool hadLf = units.find(u'\n') != Units::npos, hadCr = units.find(u'\r') != Units::npos;
    if ((hadLf && !hadCr && edited.find(u'\r') != Units::npos) ||
        (hadCr && !hadLf && edited.find(u'\n') != Units::npos)) {
        fail("a line ending the file does not have was added", before, after);
    }
    return 0;
}
