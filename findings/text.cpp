/*
 * Converts text between UTF-16 and UTF-8, formats it printf-style, joins lists of names and breaks
 * long lines. Strings are UTF-8 throughout, so widths are counted in characters, not bytes. For
 * breaking, wrappedLines takes one word at a time from wordEnd, which keeps a path or a typed
 * command whole. The width is measured by a function the caller hands in, so the same breaking
 * works for console columns and for other measures. No state is kept between calls.
 */
#include "findings/text.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "findings/translated_text.h"

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The size includes the NUL, because -1 asks for the whole terminated string. So 1 is an empty
    // text and 0 a failure, and both give "".
    if (size <= 1) return "";
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &result[0], size, nullptr, nullptr);
    // Drops the NUL the conversion wrote; it would otherwise count as part of the string.
    result.resize(static_cast<size_t>(size) - 1);
    return result;
}

// Goes through c_str(), so the text ends at the first NUL inside it.
std::string utf8(const std::wstring& text) { return utf8(text.c_str()); }

// The reverse of utf8, with the same two calls: one to measure, one to convert.
std::wstring utf16(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 1) return L"";
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &result[0], size);
    result.resize(static_cast<size_t>(size) - 1);
    return result;
}

static std::string vformatted(const char* format, va_list arguments) {
    va_list again;
    // vsnprintf uses up the list it is given, so the measuring pass works on a copy and leaves the
    // original for the writing pass.
    va_copy(again, arguments);
    const int length = vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (length <= 0) return "";
    // One more than the length, for the NUL vsnprintf writes; it is cut off again below.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    vsnprintf(&text[0], text.size(), format, arguments);
    text.resize(static_cast<size_t>(length));
    return text;
}

std::string formatted(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = vformatted(format, arguments);
    va_end(arguments);
    return text;
}

// Splits the finished text at each '\n', so that an entry is one line: "a\nb" adds two. An empty
// text, or a '\n' at the end, adds an empty line.
void addLine(std::vector<std::string>& lines, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = vformatted(format, arguments);
    va_end(arguments);
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Folds the names from the left: for A, B and C, the "more" text joins A and B, then the "pair"
// text joins that result and C. Two names use only the pair, one stands alone, and none gives "".
std::string listedNames(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i == 0) {
            text = names[i];
        } else {
            text = translated(i + 1 == names.size() ? IDS_FIND_LIST_PAIR : IDS_FIND_LIST_MORE, {text, names[i]});
        }
    }
    return text;
}

std::string listedNames(const std::vector<const char*>& names) {
    return listedNames(std::vector<std::string>(names.begin(), names.end()));
}

size_t columnsOf(const std::string& text) {
    size_t columns = 0;
    for (char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte "é"
        // is one column.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
    }
    return columns;
}

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "C:\" or "\\server": a drive's colon only counts after a letter.
bool startsPath(const std::string& line, size_t at) {
    return at + 2 < line.size() && ((isLetter(line[at]) && line[at + 1] == ':' && line[at + 2] == '\\') ||
                                    (line[at] == '\\' && line[at + 1] == '\\'));
}

// Where the word at `at` ends: the space after it, or npos at the end of the
// line. A path is one word, whatever spaces it holds.
size_t pathOrWordEnd(const std::string& line, size_t at) {
    // Looks past an opening parenthesis and quote to see whether a path starts there. If not, the
    // word ends at the next space.
    size_t path = at;
    const bool parenthesized = line[path] == '(';
    if (parenthesized) ++path;
    const bool quoted = path < line.size() && line[path] == '"';
    if (quoted) ++path;
    if (!startsPath(line, path)) return line.find(' ', at);
    if (quoted) {
        // The search for a space starts at the closing quote, so a comma or parenthesis right
        // after it stays with the path.
        const size_t close = line.find('"', path);
        return close == std::string::npos ? std::string::npos : line.find(' ', close);
    }
    // Nothing marks where a bare path with spaces ends, so it takes the rest of the line.
    if (!parenthesized) return std::string::npos;
    // Within the parenthesis: the path ends where the parenthesis does, or
    // where it goes on after a comma.
    int depth = 0;
    // In "(C:\Program Files (x86)\Game) is", the ')' after x86 only brings the depth back to 0;
    // the next one finds it at 0 and ends the path.
    for (size_t i = path; i < line.size(); ++i) {
        if (line[i] == '(') {
            ++depth;
        } else if (line[i] == ')' && depth-- == 0) {
            return line.find(' ', i);
        } else if (line[i] == ',' && depth == 0 && i + 1 < line.size() && line[i + 1] == ' ') {
            return i + 1;
        }
    }
    return std::string::npos;
}

// The commands the findings tell a player to type.
const char* const TypedCommands[] = {"attrib"};

// Where a command that starts at `at` ends, with its options and the one file
// it names, so that what the player types stays on one line; `at` itself when
// no command starts there.
size_t commandEnd(const std::string& line, size_t at) {
    // For "attrib -r C:\My Games\a.ini" the loop steps over "-r " and leaves the file name to
    // pathOrWordEnd, so the command stays in one piece.
    for (const char* command : TypedCommands) {
        const size_t length = strlen(command);
        if (line.compare(at, length, command) != 0 || at + length >= line.size() || line[at + length] != ' ') {
            continue;
        }
        size_t next = at + length + 1;
        while (next < line.size() && (line[next] == '-' || line[next] == '/')) {
            const size_t space = line.find(' ', next);
            if (space == std::string::npos) return std::string::npos;
            next = space + 1;
        }
        if (next == at + length + 1) continue;  // no options: the word, not the command
        return next < line.size() ? pathOrWordEnd(line, next) : std::string::npos;
    }
    return at;
}

size_t wordEnd(const std::string& line, size_t at) {
    const size_t command = commandEnd(line, at);
    // A command's end lies beyond `at`, so getting `at` back can only mean that there is none.
    return command != at ? command : pathOrWordEnd(line, at);
}

size_t columnsOfText(const std::string& text, const void*) { return columnsOf(text); }

}  // namespace

std::vector<std::string> wrappedLines(const std::string& line, size_t columns) {
    return wrappedLines(line, columns, TextWidth{columnsOfText, nullptr});
}

// Fills each line word by word. A word wider than the limit is not cut but gets a line of its own.
std::vector<std::string> wrappedLines(const std::string& line, size_t limit, const TextWidth& width) {
    std::vector<std::string> lines;
    const size_t indent = line.find_first_not_of(' ');
    // A blank line, or one that fits, comes back unchanged, with any runs of spaces; in a line
    // that is broken, such runs shrink to one.
    if (indent == std::string::npos || width.of(line, width.context) <= limit) return {line};
    // Continuations sit 4 deeper than the line itself: an indent of 2 gives 6.
    const std::string continuation(indent + 4, ' ');
    std::string current = line.substr(0, indent);
    bool empty = true;  // no word on the current line yet
    size_t at = indent;
    while (at < line.size()) {
        const size_t end = wordEnd(line, at);
        const std::string word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? line.size() : end + 1;
        if (word.empty()) continue;
        // The test of `empty` lets an overlong word onto a fresh line; without it, a line of mere
        // indent would be pushed first.
        if (!empty && width.of(current + ' ' + word, width.context) > limit) {
            lines.push_back(current);
            current = continuation;
            empty = true;
        }
        if (!empty) current += ' ';
        current += word;
        empty = false;
    }
    lines.push_back(current);
    return lines;
}
