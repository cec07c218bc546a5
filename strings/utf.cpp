/*
 * Converts between UTF-8 and UTF-16 in two calls, one for the size and one to fill, and counts
 * characters.
 */
#include "strings/utf.h"

#include <windows.h>

std::string utf8(const wchar_t* text) {
    // With length -1 the size includes the terminator: "abc" gives 4, cut back to 3 below.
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
    // 0 is a failure, 1 the terminator alone.
    if (size <= 1) return L"";
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &result[0], size);
    result.resize(static_cast<size_t>(size) - 1);
    return result;
}

size_t columnsOf(const std::string& text) {
    size_t columns = 0;
    for (char c : text) {
        // Continuation bytes are 10xxxxxx, so only a character's first byte counts: C3 A9 adds 1.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
    }
    return columns;
}
