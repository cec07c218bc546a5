#pragma once
// The findings' text: UTF-8 inside, UTF-16 at the Windows calls, and lines
// formatted printf style.
#include <string>
#include <vector>

std::string utf8(const wchar_t* text);
std::string utf8(const std::wstring& text);
std::wstring utf16(const std::string& text);

// One rule for full stops in every line of the findings: a line that names
// something and then says what it is ("Glide2x.dll: not there",
// "Resolution = 8: 800 x 600") has none, and neither has a line in
// parentheses that explains the line above it; a line that is a sentence of
// its own (notes, advice, the verdict's reasons) ends with one, or with a
// colon when a list or a path follows.

// Formats printf style and appends the result to `lines`, one entry for each
// line of it (a "\n" inside starts a new entry).
void addLine(std::vector<std::string>& lines, const char* format, ...) __attribute__((format(printf, 2, 3)));

// printf style into a string.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The columns of a console line that every line the checker prints fits.
enum : size_t { ConsoleColumns = 80 };

// One line of the findings as it fits `columns`: broken between words, each
// further line indented four spaces deeper than the first, which tells the
// reader it continues. A path is never broken, not even at its own spaces:
// it runs on to the end of the line (or to its closing quote), like any
// word longer than a line.
// Columns are counted in characters, not bytes.
std::vector<std::string> wrappedLines(const std::string& line, size_t columns = ConsoleColumns);

// The characters of UTF-8 text.
size_t columnsOf(const std::string& text);
