#pragma once
// The findings' text: UTF-8 inside, UTF-16 at the Windows calls, and lines
// formatted printf style.
#include <string>
#include <vector>

std::string utf8(const wchar_t* text);
std::string utf8(const std::wstring& text);
std::wstring utf16(const std::string& text);

// Formats printf style and appends the result to `lines`, one entry for each
// line of it (a "\n" inside starts a new entry).
void addLine(std::vector<std::string>& lines, const char* format, ...) __attribute__((format(printf, 2, 3)));

// printf style into a string.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
