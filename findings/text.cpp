#include "findings/text.h"

#include <stdarg.h>
#include <stdio.h>
#include <windows.h>

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return "";
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &result[0], size, nullptr, nullptr);
    result.resize(static_cast<size_t>(size) - 1);
    return result;
}

std::string utf8(const std::wstring& text) { return utf8(text.c_str()); }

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
    va_copy(again, arguments);
    const int length = vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (length <= 0) return "";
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

size_t columnsOf(const std::string& text) {
    size_t columns = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
    }
    return columns;
}

std::vector<std::string> wrappedLines(const std::string& line, size_t columns) {
    std::vector<std::string> lines;
    const size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos || columnsOf(line) <= columns) return {line};
    const std::string continuation(indent + 4, ' ');
    std::string current = line.substr(0, indent);
    bool empty = true;  // no word on the current line yet
    size_t at = indent;
    while (at < line.size()) {
        // A path, which may hold spaces of its own, is one word to the end
        // of the line (or to its closing quote), so that it can be copied.
        const bool quoted = line[at] == '"';
        const size_t path = at + (quoted ? 1 : 0);
        const bool isPath = path + 2 < line.size() && ((line[path + 1] == ':' && line[path + 2] == '\\') ||
                                                      (line[path] == '\\' && line[path + 1] == '\\'));
        size_t end = line.find(' ', at);
        if (isPath) {
            const size_t close = quoted ? line.find('"', path) : std::string::npos;
            end = close == std::string::npos ? std::string::npos : line.find(' ', close);
        }
        const std::string word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? line.size() : end + 1;
        if (word.empty()) continue;
        if (!empty && columnsOf(current) + 1 + columnsOf(word) > columns) {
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
