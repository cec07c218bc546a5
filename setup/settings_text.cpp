#include "setup/settings_text.h"

#include <algorithm>
#include <vector>

#include "core/settings.h"

// The lines are taken apart as the profile reader does: a line ends at "\n"
// (a "\r" before it belongs to the ending), "[name]" opens a section whose
// name is matched without regard to case or surrounding blanks, ";" starts
// a comment, and a key is what stands before the first "=", trimmed. The
// save reads the result back with the reader itself, so a file this reading
// gets wrong is refused, never written.

namespace {

// Indexes into the library's SettingsKeys, in its order.
enum SettingKey { Override, Resolution, MirrorFrequency, FrameRateLimit, KeyCount };
static_assert(static_cast<int>(KeyCount) == static_cast<int>(SettingsKeyCount), "one index for each of the library's keys");

template <typename Char>
bool isBlank(Char c) {
    return c == ' ' || c == '\t';
}

template <typename Char>
Char lowerAscii(Char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <typename Char>
bool sameName(const std::basic_string<Char>& text, size_t start, size_t end, const char* name) {
    size_t i = start;
    for (; *name != '\0'; ++name, ++i) {
        if (i >= end || lowerAscii(text[i]) != static_cast<Char>(lowerAscii(*name))) return false;
    }
    return i == end;
}

template <typename Char>
std::basic_string<Char> widened(const std::string& ascii) {
    return std::basic_string<Char>(ascii.begin(), ascii.end());
}

struct Line {
    size_t start;       // first unit of the line
    size_t end;         // where its ending starts
    size_t next;        // after its ending
    bool glideSection;  // the line lies in a [Glide] section (its heading included)
    bool heading;       // "[...]"
    bool content;       // a key or other text, not a blank line or comment
    int key;            // which setting, or -1
    size_t equals;      // the "=" of a key line
};

template <typename Char>
std::vector<Line> linesOf(const std::basic_string<Char>& text, size_t bodyStart) {
    std::vector<Line> lines;
    bool inGlide = false;
    for (size_t start = bodyStart; start < text.size();) {
        Line line = {start, 0, 0, false, false, false, -1, 0};
        size_t newline = text.find(static_cast<Char>('\n'), start);
        line.next = newline == std::basic_string<Char>::npos ? text.size() : newline + 1;
        line.end = newline == std::basic_string<Char>::npos ? text.size() : newline;
        if (line.end > start && text[line.end - 1] == '\r' && newline != std::basic_string<Char>::npos) --line.end;

        size_t first = start;
        while (first < line.end && isBlank(text[first])) ++first;
        size_t last = line.end;
        while (last > first && isBlank(text[last - 1])) --last;
        size_t close = last;
        while (close > first + 1 && text[close - 1] != ']') --close;
        if (first < last && text[first] == '[' && close > first + 1) {
            // "[name]", with whatever follows the last "]" ignored.
            size_t nameStart = first + 1, nameEnd = close - 1;
            while (nameStart < nameEnd && isBlank(text[nameStart])) ++nameStart;
            while (nameEnd > nameStart && isBlank(text[nameEnd - 1])) --nameEnd;
            inGlide = sameName(text, nameStart, nameEnd, SettingsSection);
            line.heading = true;
        } else if (first < last && text[first] != ';') {
            line.content = true;
            const size_t equals = text.find(static_cast<Char>('='), first);
            if (equals != std::basic_string<Char>::npos && equals < line.end) {
                size_t keyEnd = equals;
                while (keyEnd > first && isBlank(text[keyEnd - 1])) --keyEnd;
                for (int key = 0; key < KeyCount; ++key) {
                    if (sameName(text, first, keyEnd, SettingsKeys[key])) line.key = key;
                }
                line.equals = equals;
            }
        }
        line.glideSection = inGlide;
        lines.push_back(line);
        start = line.next;
    }
    return lines;
}

struct Change {
    size_t at;
    size_t erase;
    std::string insert;  // ASCII, widened to the file's units
};

// The part of a key line's value to replace: its leading number when
// something set off by blanks follows it ("8 px", "8 ; my note"), else all
// of it but trailing blanks. The spacing around "=" stays.
template <typename Char>
Change valueChange(const std::basic_string<Char>& text, const Line& line, const std::string& value) {
    size_t valueStart = line.equals + 1;
    while (valueStart < line.end && isBlank(text[valueStart])) ++valueStart;
    size_t valueEnd = line.end;
    while (valueEnd > valueStart && isBlank(text[valueEnd - 1])) --valueEnd;
    size_t number = valueStart;
    if (number < valueEnd && (text[number] == '-' || text[number] == '+')) ++number;
    size_t digitsEnd = number;
    while (digitsEnd < valueEnd && text[digitsEnd] >= '0' && text[digitsEnd] <= '9') ++digitsEnd;
    if (digitsEnd > number && digitsEnd < valueEnd && isBlank(text[digitsEnd])) valueEnd = digitsEnd;
    return Change{valueStart, valueEnd - valueStart, value};
}

std::string firstLineEnding(const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        if (line.next > line.end) return line.next - line.end == 2 ? "\r\n" : "\n";
    }
    return "\r\n";
}

template <typename Char>
void edit(std::basic_string<Char>& text, size_t bodyStart, const std::string values[KeyCount],
          const bool write[KeyCount], const bool addWhenMissing[KeyCount]) {
    const std::vector<Line> lines = linesOf(text, bodyStart);
    std::vector<Change> changes;
    std::vector<int> missing;
    for (int key = 0; key < KeyCount; ++key) {
        auto found = std::find_if(lines.begin(), lines.end(),
                                  [key](const Line& line) { return line.glideSection && line.key == key; });
        if (found != lines.end()) {
            if (write[key]) changes.push_back(valueChange(text, *found, values[key]));
        } else if (addWhenMissing[key]) {
            missing.push_back(key);
        }
    }

    if (!missing.empty()) {
        // Under the first [Glide] heading, after its last line that is no
        // comment or blank line, so that the keys stay together.
        const Line* anchor = nullptr;
        for (const Line& line : lines) {
            if (!line.glideSection) {
                if (anchor != nullptr) break;
                continue;
            }
            if (anchor == nullptr || line.content) anchor = &line;
        }
        const std::string fileEnding = firstLineEnding(lines);
        std::string added;
        if (anchor != nullptr) {
            const bool anchorEnded = anchor->next > anchor->end;
            const std::string ending =
                anchorEnded ? (anchor->next - anchor->end == 2 ? "\r\n" : "\n") : fileEnding;
            for (size_t i = 0; i < missing.size(); ++i) {
                const std::string line = std::string(SettingsKeys[missing[i]]) + "=" + values[missing[i]];
                // The last line of a file without a final line ending keeps having none.
                added += anchorEnded ? line + ending : ending + line;
            }
            changes.push_back(Change{anchor->next, 0, added});
        } else {
            if (!lines.empty() && lines.back().next == lines.back().end) added += fileEnding;
            if (!lines.empty()) added += fileEnding;
            added += "[" + std::string(SettingsSection) + "]" + fileEnding;
            for (int key : missing) added += std::string(SettingsKeys[key]) + "=" + values[key] + fileEnding;
            changes.push_back(Change{text.size(), 0, added});
        }
    }

    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.at > b.at; });
    for (const Change& change : changes) text.replace(change.at, change.erase, widened<Char>(change.insert));
}

std::u16string unitsOf(const std::string& bytes, size_t from, bool bigEndian) {
    std::u16string units;
    for (size_t i = from; i + 1 < bytes.size(); i += 2) {
        const unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
    }
    return units;
}

std::string bytesOf(const std::u16string& units, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

bool startsWithBytes(const std::string& text, const char* prefix, size_t length) {
    return text.size() >= length && text.compare(0, length, prefix, length) == 0;
}

}  // namespace

std::string editedSettingsFile(const std::string& original, const ChosenSettings& chosen,
                               const ChosenSettings* shown) {
    const std::string values[KeyCount] = {
        chosen.overrideOn ? "1" : "0",
        std::to_string(chosen.resolutionCode),
        std::to_string(chosen.mirrorFrequency),
        std::to_string(chosen.frameRateLimit),
    };
    bool write[KeyCount] = {true, true, true, true};
    if (shown != nullptr) {
        write[Override] = chosen.overrideOn != shown->overrideOn;
        write[Resolution] = chosen.resolutionCode != shown->resolutionCode;
        write[MirrorFrequency] = chosen.mirrorFrequency != shown->mirrorFrequency;
        write[FrameRateLimit] = chosen.frameRateLimit != shown->frameRateLimit;
    }
    // The three keys the library has always read are added when missing (a
    // key unchanged but missing reads as its default, which the window then
    // showed); the limit only when it is on.
    const bool addWhenMissing[KeyCount] = {true, true, true, chosen.frameRateLimit != 0};

    if (startsWithBytes(original, "\xFF\xFE", 2) || startsWithBytes(original, "\xFE\xFF", 2)) {
        const bool bigEndian = original[0] == '\xFE';
        std::u16string units = unitsOf(original, 2, bigEndian);
        edit(units, 0, values, write, addWhenMissing);
        std::string result = original.substr(0, 2) + bytesOf(units, bigEndian);
        if (original.size() % 2 != 0) result += original.back();  // an odd last byte stays
        return result;
    }
    std::string text = original;
    edit(text, startsWithBytes(original, "\xEF\xBB\xBF", 3) ? 3 : 0, values, write, addWhenMissing);
    return text;
}
