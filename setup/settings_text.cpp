#include "setup/settings_text.h"

#include <vector>

#include "settings_and_log/settings.h"

// The text is taken apart line by line as the profile reader does, so that
// every change lands where the reader will look for it. The save reads the
// result back with the reader itself and refuses a file that reads
// otherwise, so whatever this reading still gets wrong is never written.
//
// Windows documents only the form ("[section]", "key=value"), that names
// are matched without regard to case and that quotes around a value are
// dropped; the rest is as Wine's reader does, which the save's tests check.
// Where Windows reads a file otherwise (or where an ANSI file's code page
// has characters of two bytes, while the editor reads it byte by byte),
// the reader in the read-back refuses the save and names the line.
//
// A NUL unit is an ordinary character here. Wine's reader ends a name or a
// value at it; what Windows' reader does with one is not documented, so the
// editor does not guess: a name holding a NUL is nobody's key, and where
// the reader disagrees the read-back refuses the save.

namespace {

// Indexes into the library's SettingsKeys, in its order.
enum SettingKey { Override, Resolution, MirrorFrequency, FrameRateLimit, Brightness, KeyCount };
static_assert(static_cast<int>(KeyCount) == static_cast<int>(SettingsKeyCount),
              "one index for each of the library's keys");

// What the reader trims around lines, names and values: tab, line feed,
// vertical tab, form feed, carriage return, Ctrl-Z (the old end-of-file
// mark) and space.
template <typename Char>
bool isReaderBlank(Char c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == ' ';
}

template <typename Char>
bool endsLine(Char c) {
    return c == '\r' || c == '\n';
}

template <typename Char>
Char lowerAscii(Char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

// The reader compares names without regard to the case of ASCII letters.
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

enum LineKind { BlankLine, HeadingLine, KeyLine };

struct Line {
    size_t start;  // first unit of the line
    size_t end;    // where its ending starts
    size_t next;   // after its ending: "\r\n", "\n", a lone "\r", or none at the end of the text
    size_t first;  // the line without the reader's blanks around it: [first, last)
    size_t last;
    LineKind kind;
    bool glide;     // a heading that names [Glide]
    bool comment;   // a key line that starts with ";": no setting, and not where keys are added
    int key;        // the setting a key line names, or -1
    size_t equals;  // a key line's first "=", or npos: then the line is a name without a value
};

template <typename Char>
Line lineAt(const std::basic_string<Char>& text, size_t start) {
    const size_t npos = std::basic_string<Char>::npos;
    Line line = {start, start, start, start, start, BlankLine, false, false, -1, npos};
    while (line.end < text.size() && !endsLine(text[line.end])) ++line.end;
    line.next = line.end;
    if (line.next < text.size()) {
        const bool crlf = text[line.next] == '\r' && line.next + 1 < text.size() && text[line.next + 1] == '\n';
        line.next += crlf ? 2 : 1;
    }
    line.first = start;
    while (line.first < line.end && isReaderBlank(text[line.first])) ++line.first;
    line.last = line.end;
    while (line.last > line.first && isReaderBlank(text[line.last - 1])) --line.last;
    if (line.first == line.last) return line;

    if (text[line.first] == '[') {
        // "[name]" up to its last "]"; what follows that is not read.
        size_t close = line.last;
        while (close > line.first + 1 && text[close - 1] != ']') --close;
        if (close > line.first + 1) {
            size_t nameStart = line.first + 1, nameEnd = close - 1;
            while (nameStart < nameEnd && isReaderBlank(text[nameStart])) ++nameStart;
            while (nameEnd > nameStart && isReaderBlank(text[nameEnd - 1])) --nameEnd;
            line.kind = HeadingLine;
            line.glide = sameName(text, nameStart, nameEnd, SettingsSection);
            return line;
        }
        // Without a "]" the reader takes the line as a key line.
    }
    line.kind = KeyLine;
    line.comment = text[line.first] == ';';
    size_t nameEnd = line.last;
    for (size_t i = line.first; i < line.last; ++i) {
        if (text[i] == '=') {
            line.equals = i;
            nameEnd = i;
            break;
        }
    }
    while (nameEnd > line.first && isReaderBlank(text[nameEnd - 1])) --nameEnd;
    for (int key = 0; key < KeyCount; ++key) {
        if (sameName(text, line.first, nameEnd, SettingsKeys[key])) line.key = key;
    }
    return line;
}

template <typename Char>
std::vector<Line> linesOf(const std::basic_string<Char>& text, size_t bodyStart) {
    std::vector<Line> lines;
    for (size_t start = bodyStart; start < text.size();) {
        lines.push_back(lineAt(text, start));
        start = lines.back().next;
    }
    return lines;
}

// The lines the reader reads the settings from: after the first [Glide]
// heading, up to the next heading of any name (a second [Glide] included).
struct GlideSection {
    size_t heading;  // index of the heading line, or lines.size() when there is none
    size_t end;      // index after its last line
};

GlideSection glideSectionOf(const std::vector<Line>& lines) {
    GlideSection section = {lines.size(), lines.size()};
    for (size_t i = 0; i < lines.size(); ++i) {
        if (section.heading == lines.size()) {
            if (lines[i].kind == HeadingLine && lines[i].glide) section.heading = i;
        } else if (lines[i].kind == HeadingLine) {
            section.end = i;
            break;
        }
    }
    return section;
}

// The line the reader takes a key from: its first line in the section.
size_t keyLineOf(const std::vector<Line>& lines, const GlideSection& section, int key) {
    if (section.heading == lines.size()) return lines.size();
    for (size_t i = section.heading + 1; i < section.end; ++i) {
        if (lines[i].kind == KeyLine && lines[i].key == key) return i;
    }
    return lines.size();
}

struct Change {
    size_t at;
    size_t erase;
    std::string insert;  // ASCII, widened to the file's units
};

// A key line's new value: in place of its leading number when something
// set off by a blank follows it ("8 px", "8 ; my note"), else of all of it.
// The spacing around "=" stays. A name without "=" gains "=" and the value.
template <typename Char>
Change valueChange(const std::basic_string<Char>& text, const Line& line, const std::string& value) {
    if (line.equals == std::basic_string<Char>::npos) return Change{line.last, 0, "=" + value};
    size_t valueStart = line.equals + 1;
    while (valueStart < line.last && isReaderBlank(text[valueStart])) ++valueStart;
    size_t valueEnd = line.last;
    size_t number = valueStart;
    if (number < valueEnd && (text[number] == '-' || text[number] == '+')) ++number;
    size_t digitsEnd = number;
    while (digitsEnd < valueEnd && text[digitsEnd] >= '0' && text[digitsEnd] <= '9') ++digitsEnd;
    if (digitsEnd > number && digitsEnd < valueEnd && isReaderBlank(text[digitsEnd])) valueEnd = digitsEnd;
    return Change{valueStart, valueEnd - valueStart, value};
}

template <typename Char>
std::string endingOf(const std::basic_string<Char>& text, const Line& line) {
    std::string ending;
    for (size_t i = line.end; i < line.next; ++i) ending += static_cast<char>(text[i]);
    return ending;
}

// The ending for lines added after line `index`: its own, or, for the last
// line of a text without a final ending, that of the nearest line before it
// that has one; Windows' own where no line has any.
template <typename Char>
std::string endingAfter(const std::basic_string<Char>& text, const std::vector<Line>& lines, size_t index) {
    for (size_t i = index + 1; i-- > 0;) {
        if (lines[i].next > lines[i].end) return endingOf(text, lines[i]);
    }
    return "\r\n";
}

// The digits each key is written with.
std::string valueText(int key, const ChosenSettings& chosen) {
    switch (key) {
        case Override:
            return chosen.overrideOn ? "1" : "0";
        case Resolution:
            return std::to_string(chosen.resolutionCode);
        case MirrorFrequency:
            return std::to_string(chosen.mirrorFrequency);
        case FrameRateLimit:
            return std::to_string(chosen.frameRateLimit);
        default:
            return std::to_string(chosen.brightnessPercent);
    }
}

template <typename Char>
void edit(std::basic_string<Char>& text, size_t bodyStart, const ChosenSettings& chosen, const bool write[KeyCount],
          const bool addWhenMissing[KeyCount]) {
    const size_t unchanged = std::basic_string<Char>::npos;
    const std::vector<Line> lines = linesOf(text, bodyStart);
    const GlideSection section = glideSectionOf(lines);
    std::vector<Change> changes(lines.size(), Change{unchanged, 0, ""});
    std::vector<int> missing;
    for (int key = 0; key < KeyCount; ++key) {
        const size_t found = keyLineOf(lines, section, key);
        if (found != lines.size()) {
            if (write[key]) changes[found] = valueChange(text, lines[found], valueText(key, chosen));
        } else if (addWhenMissing[key]) {
            missing.push_back(key);
        }
    }

    // Missing keys go under the first [Glide] heading, after its last line
    // that is no comment or blank line, so that the keys stay together;
    // without a [Glide] heading, into a new section at the end.
    size_t anchor = lines.size();
    if (!missing.empty() && section.heading != lines.size()) {
        anchor = section.heading;
        for (size_t i = section.heading + 1; i < section.end; ++i) {
            if (lines[i].kind == KeyLine && !lines[i].comment) anchor = i;
        }
    }

    std::basic_string<Char> result = text.substr(0, bodyStart);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const Change& change = changes[i];
        if (change.at != unchanged) {
            result.append(text, line.start, change.at - line.start);
            result += widened<Char>(change.insert);
            result.append(text, change.at + change.erase, line.next - (change.at + change.erase));
        } else {
            result.append(text, line.start, line.next - line.start);
        }
        if (i != anchor) continue;
        const std::string ending = endingAfter(text, lines, i);
        const bool ended = line.next > line.end;
        for (int key : missing) {
            // The last line of a text without a final ending keeps having none.
            const std::string added = settingLine(key, chosen);
            result += widened<Char>(ended ? added + ending : ending + added);
        }
    }
    if (!missing.empty() && section.heading == lines.size()) {
        const std::string ending = lines.empty() ? std::string("\r\n") : endingAfter(text, lines, lines.size() - 1);
        std::string added;
        if (!lines.empty() && lines.back().next == lines.back().end) added += ending;
        if (!lines.empty() && lines.back().kind != BlankLine) added += ending;  // a blank line before the section
        added += "[" + std::string(SettingsSection) + "]" + ending;
        for (int key : missing) added += settingLine(key, chosen) + ending;
        result += widened<Char>(added);
    }
    text.swap(result);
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

bool isUtf16(const std::string& file) {
    return startsWithBytes(file, "\xFF\xFE", 2) || startsWithBytes(file, "\xFE\xFF", 2);
}

template <typename Char>
bool findValue(const std::basic_string<Char>& text, size_t bodyStart, int key, std::string* value) {
    const std::vector<Line> lines = linesOf(text, bodyStart);
    const size_t found = keyLineOf(lines, glideSectionOf(lines), key);
    if (found == lines.size() || lines[found].equals == std::basic_string<Char>::npos) return false;
    const Change change = valueChange(text, lines[found], "");
    value->clear();
    for (size_t i = change.at; i < lines[found].last; ++i) {
        value->push_back(text[i] >= 0x20 && text[i] < 0x7F ? static_cast<char>(text[i]) : '?');
    }
    return true;
}

}  // namespace

std::string settingLine(int key, const ChosenSettings& chosen) {
    return std::string(SettingsKeys[key]) + "=" + valueText(key, chosen);
}

std::string editedSettingsFile(const std::string& original, const ChosenSettings& chosen, const ChosenSettings* shown) {
    bool write[KeyCount] = {true, true, true, true, true};
    if (shown != nullptr) {
        write[Override] = chosen.overrideOn != shown->overrideOn;
        write[Resolution] = chosen.resolutionCode != shown->resolutionCode;
        write[MirrorFrequency] = chosen.mirrorFrequency != shown->mirrorFrequency;
        write[FrameRateLimit] = chosen.frameRateLimit != shown->frameRateLimit;
        write[Brightness] = chosen.brightnessPercent != shown->brightnessPercent;
    }
    // The three keys the library has always read are added when missing (a
    // key unchanged but missing reads as its default, which the window then
    // showed); the limit and the brightness only when they are on.
    const bool addWhenMissing[KeyCount] = {true, true, true, chosen.frameRateLimit != 0, chosen.brightnessPercent != 0};

    if (isUtf16(original)) {
        const bool bigEndian = original[0] == '\xFE';
        std::u16string units = unitsOf(original, 2, bigEndian);
        edit(units, 0, chosen, write, addWhenMissing);
        std::string result = original.substr(0, 2) + bytesOf(units, bigEndian);
        if (original.size() % 2 != 0) result += original.back();  // an odd last byte stays
        return result;
    }
    std::string text = original;
    edit(text, startsWithBytes(original, "\xEF\xBB\xBF", 3) ? 3 : 0, chosen, write, addWhenMissing);
    return text;
}

bool settingValueText(const std::string& file, int key, std::string* value) {
    if (isUtf16(file)) return findValue(unitsOf(file, 2, file[0] == '\xFE'), 0, key, value);
    return findValue(file, startsWithBytes(file, "\xEF\xBB\xBF", 3) ? 3 : 0, key, value);
}
