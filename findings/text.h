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

// The columns every line the checker prints fits: one fewer than a console
// 80 columns wide, where a line that fills the width moves the cursor on by
// itself and its line ending then adds an empty line.
enum : size_t { ConsoleColumns = 79 };

// One line of the findings as it fits `columns`: broken between words, each
// further line indented four spaces deeper than the first, which tells the
// reader it continues. What a player types is never broken, so that it can be
// typed or copied as it stands:
// - a path, not even at its own spaces: a word that starts one, also after
//   "(" or a quote, runs on to its closing quote, to the "," or ")" that ends
//   the parenthesis it stands in (parentheses of its own, as in
//   "Program Files (x86)", are kept), or else to the end of the line;
// - a command with its options and its file, as "attrib -r -h -s <file>".
// Either moves to the next line whole, and stands alone on a line of its own
// only when it is longer than a line, like any word longer than a line.
// Columns are counted in characters, not bytes.
std::vector<std::string> wrappedLines(const std::string& line, size_t columns = ConsoleColumns);

// How wide a text is, in the unit of the limit it is wrapped to: a window
// measures in pixels.
struct TextWidth {
    size_t (*of)(const std::string& text, const void* context);
    const void* context;
};

// The same rule within `limit`, as `width` measures.
std::vector<std::string> wrappedLines(const std::string& line, size_t limit, const TextWidth& width);

// "a", "a and b", "a, b and c", in the chosen language.
std::string listedNames(const std::vector<std::string>& names);
std::string listedNames(const std::vector<const char*>& names);

// The characters of UTF-8 text.
size_t columnsOf(const std::string& text);
