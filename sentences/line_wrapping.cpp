#include "sentences/line_wrapping.h"

#include <string.h>

#include "strings/utf.h"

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
    size_t path = at;
    const bool parenthesized = line[path] == '(';
    if (parenthesized) ++path;
    const bool quoted = path < line.size() && line[path] == '"';
    if (quoted) ++path;
    if (!startsPath(line, path)) return line.find(' ', at);
    if (quoted) {
        const size_t close = line.find('"', path);
        return close == std::string::npos ? std::string::npos : line.find(' ', close);
    }
    if (!parenthesized) return std::string::npos;
    // Within the parenthesis: the path ends where the parenthesis does, or
    // where it goes on after a comma.
    int depth = 0;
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
    return command != at ? command : pathOrWordEnd(line, at);
}

size_t columnsOfText(const std::string& text, const void*) { return columnsOf(text); }

}  // namespace

std::vector<std::string> wrappedLines(const std::string& line, size_t columns) {
    return wrappedLines(line, columns, TextWidth{columnsOfText, nullptr});
}

std::vector<std::string> wrappedLines(const std::string& line, size_t limit, const TextWidth& width) {
    std::vector<std::string> lines;
    const size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos || width.of(line, width.context) <= limit) return {line};
    const std::string continuation(indent + 4, ' ');
    std::string current = line.substr(0, indent);
    bool empty = true;  // no word on the current line yet
    size_t at = indent;
    while (at < line.size()) {
        const size_t end = wordEnd(line, at);
        const std::string word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? line.size() : end + 1;
        if (word.empty()) continue;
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
