#pragma once
// The findings' lines wrapped to the width they are shown in: the checker's
// console or the settings window's details.
#include <stddef.h>

#include <string>
#include <vector>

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
